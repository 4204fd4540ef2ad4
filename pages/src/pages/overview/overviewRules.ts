// The dashboard's greeting, its "Get ready" checklist and its recent-session lines.
import type { SessionSummary } from "../../bridge";
import { durationText } from "../../components/duration";

/** "Live · 01:05 · 12 lines". */
export const recentSessionLine = (s: Pick<SessionSummary, "mode" | "activeMs" | "segmentCount">) =>
  [s.mode === "practice" ? "Practice" : "Live", durationText(s.activeMs), `${s.segmentCount} lines`].join(" · ");

export function greeting(hour: number, userName?: string | null): string {
  const part = hour < 12 ? "Good morning" : hour < 18 ? "Good afternoon" : "Good evening";
  const first = userName?.trim().split(/\s+/)[0];
  return `${part}${first ? `, ${first}` : ""} · Orvane — Your AI Career Companion`;
}

export interface ChecklistItem {
  title: string;
  detail?: string;
  action: string;
  page: string;
  done: boolean;
}

export interface ReadinessFacts {
  signedIn: boolean;
  factCount: number;
  jobSelected: boolean;
  jobCount: number;
  knowledgeCount: number;
}

export function checklist(f: ReadinessFacts): ChecklistItem[] {
  return [
    { title: "Sign in to Orvane", action: "Sign in", page: "account", done: f.signedIn },
    {
      title: "Analyze & improve your resume",
      detail: "Answers and mock interviews are built from your real experience, never invented.",
      action: "Resume Intelligence",
      page: "resume",
      done: f.factCount > 0,
    },
    {
      title: "Analyze the job you are targeting",
      detail: "The job description shapes every mock question and live answer.",
      action: "Job Match Analyzer",
      page: "job",
      done: f.jobSelected || f.jobCount > 0,
    },
    {
      title: "Add notes to your knowledge base",
      detail: "Stories, projects and study notes the copilot can draw on.",
      action: "Add notes",
      page: "knowledge",
      done: f.knowledgeCount > 0,
    },
  ];
}
