import { Suspense } from "react";
import { useAppStore } from "../stores/appStore";
import { ErrorBanner } from "./ErrorBanner";
import { PageUnavailable, pageFor } from "./pageRegistry";
import { Sidebar } from "./Sidebar";
import { TitleBar } from "./TitleBar";

export default function MainShell() {
  const page = useAppStore((s) => s.page);
  const Page = pageFor(page);
  return (
    <div className="main-shell">
      <Sidebar />
      <div className="main-column">
        <TitleBar />
        <ErrorBanner />
        <main className="content">
          {Page ? (
            <Suspense fallback={<div className="view-loading" aria-label="Loading view" />}>
              <Page key={page} />
            </Suspense>
          ) : (
            <PageUnavailable />
          )}
        </main>
      </div>
    </div>
  );
}
