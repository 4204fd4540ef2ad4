// Career DNA: the user's career profile as the service keeps it, with its readiness figures.
import * as career from "./careerService";

const PATH = "/api/career/dna";

export const getCareerDna = <T>() => career.get<T>(PATH);
export const saveCareerDna = <T>(body: unknown) => career.put<T>(PATH, body);
