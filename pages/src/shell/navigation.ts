// The main window's sidebar, in display order.
export interface NavEntry {
  id: string;
  label: string;
}

export interface NavGroup {
  heading: string;
  entries: NavEntry[];
}

export const NAVIGATION: NavGroup[] = [
  {
    heading: "HOME",
    entries: [
      { id: "overview", label: "Career Dashboard" },
      { id: "career_dna", label: "Career DNA" },
      { id: "insights", label: "Career Insights" },
      { id: "sessions", label: "Recent Activity" },
    ],
  },
  {
    heading: "PREPARE",
    entries: [
      { id: "resume", label: "Resume Intelligence" },
      { id: "job", label: "Job Discovery & Match" },
      { id: "applications", label: "Applications" },
      { id: "knowledge", label: "Knowledge Base" },
    ],
  },
  {
    heading: "PRACTICE",
    entries: [
      { id: "mock", label: "AI Mock Interviews" },
      { id: "practice", label: "Technical Practice" },
      { id: "reports", label: "Performance Reports" },
    ],
  },
  {
    heading: "PERFORM",
    entries: [
      { id: "live", label: "Live Interview Copilot" },
      { id: "coding", label: "Coding Assistant" },
      { id: "sql", label: "SQL Assistant" },
      { id: "system_design", label: "System Design Assistant" },
    ],
  },
  { heading: "IMPROVE", entries: [{ id: "roadmap", label: "Learning Roadmap" }] },
  {
    heading: "ACCOUNT",
    entries: [
      { id: "settings", label: "AI Settings" },
      { id: "account", label: "Account & Profile" },
      { id: "support", label: "Support & Help" },
    ],
  },
];
