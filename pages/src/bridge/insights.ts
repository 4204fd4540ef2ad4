// Career insights: the service's analytics over profile, resume, job pipeline and practice.
import * as career from "./careerService";

export const getAnalytics = <T>() => career.get<T>("/api/career/analytics");
