// Support & Help: the service's help articles and the question box (answered, or sent to the team).
import * as career from "./careerService";

const PATH = "/api/support";

export const helpArticles = () => career.get<unknown>(PATH);
/** Asks the assistant, or with `escalate` sends the message to the team. */
export const askSupport = (message: string, escalate: boolean) =>
  career.post<{ reply?: unknown } | null>(PATH, { message, escalate });
