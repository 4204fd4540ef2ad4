// The mock interview: the service's interviewer answers each turn of the conversation.
import * as career from "./careerService";

/** One interviewer turn: the opening question when the body has no candidate message, else the reply to it. */
export const interviewTurn = <T>(body: unknown) => career.post<T>("/api/career/mock/turn", body);
