// Performance reports of mock interviews: the list, the chosen report, printing and Markdown export.
import { useState } from "react";
import { careerServiceApi, dialogs } from "../../bridge";
import { listOf as list } from "../../components/replyLists";
import { useStoredList } from "../../components/storedList";
import { REPORTS_KEY } from "../mock/mockRules";
import { ErrorLine } from "../../components/ErrorLine";
import { useSingleAction } from "../../components/singleAction";
import { useAppStore } from "../../stores/appStore";
import "../career.css";
import "../practice/rehearsal.css";
import {
  latencyText,
  paceText,
  readReports,
  reportFileName,
  reportListLine,
  reportMarkdown,
  roleLine,
  savedReportNotice,
  type PerformanceReport,
} from "./reportRules";
import { PageHeader } from "../../components/PageHeader";
import { Spinner } from "../../components/Spinner";

export default function ReportsPage() {
  const stored = useStoredList(REPORTS_KEY, readReports, []);
  const reports = stored.state === "loading" ? null : stored.value;
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const { busy, run } = useSingleAction<"export">(setError);
  const showNotice = useAppStore((s) => s.showNotice);

  // Without a choice of the user's, the newest report is shown.
  const selected = reports?.find((r) => r.id === (selectedId ?? reports[0]?.id)) ?? null;
  // Saved through the save dialog and a backend write: the desktop's web view takes no downloads.
  const exportReport = (report: PerformanceReport) =>
    run("export", async () => {
      const path = await dialogs.saveFileDialog({
        defaultName: reportFileName(report),
        filters: [{ name: "Markdown", extensions: ["md"] }],
      });
      if (!path) return;
      const bytes = await careerServiceApi.saveTextFile(path, reportMarkdown(report));
      showNotice(savedReportNotice(bytes));
    });
  return (
    <div className="career-page rehearsal reports-page">
      <PageHeader
        title="Interview Performance Reports"
        line={
          <>
            Explainable, evidence-backed evaluations across technical accuracy, relevance, completeness, clarity, STAR
            methodology, and objective speech delivery metrics.
          </>
        }
      >
        {selected ? (
          <div className="page-actions no-print">
            <button type="button" className="secondary" onClick={() => window.print()}>
              Print / Save as PDF
            </button>
            <button
              type="button"
              className="primary"
              disabled={busy === "export"}
              aria-busy={busy === "export"}
              onClick={() => void exportReport(selected)}
            >
              <Spinner on={busy === "export"} />
              Export Report (.md)
            </button>
          </div>
        ) : null}
      </PageHeader>
      <ErrorLine message={stored.error ?? error} />
      {reports === null ? null : reports.length === 0 ? (
        <section className="card">
          <h2>No Performance Reports Yet</h2>
          <p className="muted">
            Complete an AI Mock Interview and click “Finish & Generate Report” to receive a comprehensive
            category-by-category evaluation and improvement roadmap.
          </p>
        </section>
      ) : (
        <div className="report-columns">
          <ul className="plain-list card no-print" aria-label="Reports">
            {reports.map((r) => (
              <li key={r.id} className={r === selected ? "list-row current" : "list-row"}>
                <button
                  type="button"
                  className="row-open"
                  aria-current={r === selected || undefined}
                  onClick={() => setSelectedId(r.id)}
                >
                  <span className="row-title">{r.role}</span>
                  <span>{r.overallScore}/10</span>
                  <span className="muted">{reportListLine(r)}</span>
                </button>
              </li>
            ))}
          </ul>
          {selected ? <ReportView report={selected} /> : null}
        </div>
      )}
    </div>
  );
}

function ReportView({ report: r }: { report: PerformanceReport }) {
  const categories = list(r.categoryScores);
  const weakest = list(r.weakestAnswers);
  const roadmap = list(r.improvementRoadmap);
  const metrics = r.speechMetrics;
  return (
    <div className="report-view">
      {r.disclaimer ? <p className="muted">{r.disclaimer}</p> : null}
      <section className="card">
        <h2>Overall Evaluation</h2>
        <p className="row-title">{roleLine(r)}</p>
        <p>{r.overallAssessment}</p>
        <p>
          Overall Score <strong className="score-line">{r.overallScore}/10</strong>
        </p>
      </section>
      {metrics ? (
        <section className="card">
          <h2>Objective Transcript & Delivery Metrics</h2>
          <div className="metrics">
            <div>
              <p className="muted">Total Words Spoken</p>
              <p className="row-title">{metrics.totalWords ?? 0}</p>
            </div>
            <div>
              <p className="muted">Filler Words Detected</p>
              <p className="row-title">
                {metrics.fillerWordCount ?? 0} ({metrics.fillerRatePer100Words ?? 0}%)
              </p>
            </div>
            <div>
              <p className="muted">Speaking Pace</p>
              <p className="row-title">{paceText(metrics)}</p>
            </div>
            <div>
              <p className="muted">Avg Response Latency</p>
              <p className="row-title">{latencyText(metrics)}</p>
            </div>
          </div>
          {metrics.measurementNote ? <p className="muted">{metrics.measurementNote}</p> : null}
        </section>
      ) : null}
      {categories.length > 0 ? (
        <section className="card">
          <h2>Category-Wise Evaluation</h2>
          {categories.map((c, i) => (
            <div key={i} className="report-entry">
              <h3>
                {c.category} <span className="score">{c.score}/10</span>
              </h3>
              <p>{c.rationale}</p>
              {c.evidenceQuote ? <p className="muted">“{c.evidenceQuote}”</p> : null}
            </div>
          ))}
        </section>
      ) : null}
      {weakest.length > 0 ? (
        <section className="card">
          <h2>Answers to Improve & Model Rewrites</h2>
          {weakest.map((a, i) => (
            <div key={i} className="report-entry">
              <h3>{a.question}</h3>
              <p>
                <strong>Gap identified:</strong> {a.gapIdentified}
              </p>
              <p>
                <strong>Suggested Improved Answer</strong>
              </p>
              <p className="preserve-lines">{a.suggestedImprovedAnswer}</p>
            </div>
          ))}
        </section>
      ) : null}
      {roadmap.length > 0 ? (
        <section className="card">
          <h2>Personalized Improvement Roadmap</h2>
          <ol>
            {roadmap.map((s, i) => (
              <li key={i}>
                <strong>{s.step}</strong> <span className="muted">({s.timeframe})</span> — {s.action}
              </li>
            ))}
          </ol>
        </section>
      ) : null}
    </div>
  );
}
