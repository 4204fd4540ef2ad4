// The analysis the service returned: scores, assessment, skills, the editable summary and the
// bullet improvements to approve. Edits live in the page until applied.
import type { Analysis, Bullet } from "./resumeRules";
import { list } from "./resumeRules";
import { Spinner } from "../../components/Spinner";

interface Props {
  analysis: Analysis;
  bullets: Bullet[];
  onBullets(bullets: Bullet[]): void;
  summary: string;
  onSummary(text: string): void;
  summaryApproved: boolean;
  onSummaryApproved(approved: boolean): void;
  canApply: boolean;
  applying: boolean;
  onApply(): void;
}

function TextList({ title, items }: { title: string; items: string[] }) {
  if (items.length === 0) return null;
  return (
    <>
      <h3>{title}</h3>
      <ul>
        {items.map((item, i) => (
          <li key={i}>{item}</li>
        ))}
      </ul>
    </>
  );
}

const score = (n: number | undefined) => `${n ?? ""}/100`;

export function AnalysisView(p: Props) {
  const q = p.analysis.qualityAnalysis ?? {};
  const skills = list(p.analysis.candidateProfile?.technicalSkills);
  const missing = list(p.analysis.missingSkills);
  const formatting = list(p.analysis.atsFormattingSuggestions);
  const change = (i: number, patch: Partial<Bullet>) =>
    p.onBullets(p.bullets.map((b, j) => (j === i ? { ...b, ...patch } : b)));

  return (
    <>
      <dl className="figures" aria-label="Resume scores">
        {(
          [
            ["Overall Quality", q.overallScore],
            ["ATS Compatibility", q.atsCompatibilityScore],
            ["Impact & Metrics", q.impactScore],
            ["Clarity & Tone", q.clarityScore],
            ["Completeness", q.completenessScore],
          ] as const
        ).map(([name, value]) => (
          <div key={name} className="figure card">
            <dt className="muted">{name}</dt>
            <dd className="value">{score(value)}</dd>
          </div>
        ))}
      </dl>
      <p className="card prewrap">
        <strong>Non-Fabrication Guarantee:</strong> {p.analysis.disclaimer ?? ""}
      </p>
      <section className="card" aria-label="Quality & Impact Assessment">
        <h2>Quality & Impact Assessment</h2>
        <p className="prewrap">{q.executiveSummary ?? ""}</p>
        <TextList title="Key Strengths" items={list(q.strengths)} />
        <TextList title="Priority Improvements" items={list(q.improvementAreas)} />
      </section>
      <section className="card">
        <h2>Extracted Technical Skills</h2>
        <div className="chips">
          {skills.map((s, i) => (
            <span key={i} className="chip">
              {s}
            </span>
          ))}
        </div>
        {missing.length > 0 ? (
          <>
            <h3>Missing / Recommended Skills for Target Role</h3>
            <div className="chips">
              {missing.map((s, i) => (
                <span key={i} className="chip">
                  + {s}
                </span>
              ))}
            </div>
          </>
        ) : null}
        <TextList title="ATS Formatting Suggestions" items={formatting} />
      </section>
      <section className="card" aria-label="Suggested Professional Summary (Editable)">
        <h2>Suggested Professional Summary (Editable)</h2>
        <p className="muted">Edit and approve to include at the top of your improved resume.</p>
        <label>
          <input type="checkbox" checked={p.summaryApproved} onChange={(e) => p.onSummaryApproved(e.target.checked)} />{" "}
          Approve summary
        </label>
        <textarea aria-label="Professional summary" rows={4} value={p.summary} onChange={(e) => p.onSummary(e.target.value)} />
      </section>
      <section className="card" aria-label="Experience Bullet Improvements">
        <h2>Experience Bullet Improvements ({p.bullets.length})</h2>
        <p className="muted">
          Review, customize, and check “Approve” on any bullet before applying to your resume.
        </p>
        {p.bullets.map((b, i) => (
          <div key={i} className="bullet">
            <div className="section-head">
              <strong>{b.section ?? ""}</strong>
              <label>
                <input type="checkbox" checked={b.approved} onChange={(e) => change(i, { approved: e.target.checked })} />{" "}
                {b.approved ? "Approved" : "Approve edit"}
              </label>
            </div>
            <p className="muted">Original</p>
            <p className="prewrap">{b.original ?? ""}</p>
            <label className="field">
              Improved (Editable)
              <textarea rows={3} value={b.editedText} onChange={(e) => change(i, { editedText: e.target.value })} />
            </label>
            <p className="muted prewrap">Why: {b.reason ?? ""}</p>
          </div>
        ))}
        <div className="button-row">
          <button
            type="button"
            className="primary"
            disabled={!p.canApply}
            aria-busy={p.applying}
            onClick={p.onApply}
          >
            <Spinner on={p.applying} />
            Apply approved edits to resume
          </button>
        </div>
      </section>
    </>
  );
}
