// Pages of the main window, each loaded on demand. Entries without a page show a plain line.
import { lazy, type ComponentType, type LazyExoticComponent } from "react";

// The three assistant entries open one page, each on its own tab.
const assistantsPage = lazy(() => import("../pages/assistants/AssistantsPage"));

const PAGES: Record<string, LazyExoticComponent<ComponentType>> = {
  settings: lazy(() => import("../pages/settings/SettingsPage")),
  account: lazy(() => import("../pages/account/AccountPage")),
  live: lazy(() => import("../pages/live/LivePage")),
  sessions: lazy(() => import("../pages/sessions/SessionsPage")),
  job: lazy(() => import("../pages/job/JobPage")),
  applications: lazy(() => import("../pages/applications/ApplicationsPage")),
  knowledge: lazy(() => import("../pages/knowledge/KnowledgePage")),
  practice: lazy(() => import("../pages/practice/PracticePage")),
  mock: lazy(() => import("../pages/mock/MockPage")),
  reports: lazy(() => import("../pages/reports/ReportsPage")),
  coding: assistantsPage,
  sql: assistantsPage,
  system_design: assistantsPage,
  roadmap: lazy(() => import("../pages/roadmap/RoadmapPage")),
  overview: lazy(() => import("../pages/overview/OverviewPage")),
  support: lazy(() => import("../pages/support/SupportPage")),
  resume: lazy(() => import("../pages/resume/ResumePage")),
  career_dna: lazy(() => import("../pages/career_dna/CareerDnaPage")),
  insights: lazy(() => import("../pages/insights/InsightsPage")),
};

export function pageFor(id: string): LazyExoticComponent<ComponentType> | null {
  return PAGES[id] ?? null;
}

export function PageUnavailable() {
  return <p className="page-unavailable">This page isn't available yet.</p>;
}
