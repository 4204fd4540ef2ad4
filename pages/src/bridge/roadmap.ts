// The learning roadmap: a week-by-week plan the service generates for a target role.
import * as career from "./careerService";

export const generateRoadmap = <T>(body: unknown) => career.post<T>("/api/career/roadmap/generate", body);
