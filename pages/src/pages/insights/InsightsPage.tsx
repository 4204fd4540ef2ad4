// Career Insights: where the user stands, as the service's analytics reply says.
import { useState } from "react";
import { insightsApi } from "../../bridge";
import { FigureGrid } from "../FigureGrid";
import { headlineFigures, pipelineFigures, practiceFigures, type Analytics } from "./insightsView";
import "../career.css";
import { PageHeader } from "../../components/PageHeader";
import { messageOf } from "../../components/messageOf";
import { useReadOnMount } from "../../components/readOnMount";
import { Spinner } from "../../components/Spinner";

export default function InsightsPage() {
  const [data, setData] = useState<Analytics | null>(null);
  const [error, setError] = useState<string | null>(null);

  useReadOnMount(
    () => insightsApi.getAnalytics<Analytics>(),
    (reply) => setData(reply ?? {}),
    (e) => setError(messageOf(e)),
  );

  const actions = Array.isArray(data?.nextHighImpactActions) ? data.nextHighImpactActions : [];
  return (
    <div className="insights-page career-page">
      <PageHeader
        title="Career Insights"
        line="Where you stand: profile, resume, job pipeline and interview practice."
      />
      {error ? (
        <p className="error-text" role="alert">
          {error}
        </p>
      ) : data === null ? (
        <p className="muted" aria-busy="true">
          <Spinner /> Loading…
        </p>
      ) : (
        <>
          <FigureGrid label="Summary" figures={headlineFigures(data)} />
          <section className="card">
            <h2>Job pipeline</h2>
            <FigureGrid label="Job pipeline" figures={pipelineFigures(data)} />
          </section>
          <section className="card">
            <h2>Interview practice</h2>
            <FigureGrid label="Interview practice" figures={practiceFigures(data)} />
          </section>
          {actions.length > 0 ? (
            <section className="card">
              <h2>Next steps ({data.readinessLabel ?? ""})</h2>
              <ol>
                {actions.map((a, i) => (
                  <li key={i}>{a}</li>
                ))}
              </ol>
            </section>
          ) : null}
        </>
      )}
    </div>
  );
}
