// Interview reports: the service's evaluation of a finished mock interview.
import * as career from "./careerService";

export const evaluateInterview = <T>(body: unknown) => career.post<T>("/api/career/reports/evaluate", body);
