// The answer cards of the session, numbered in creation order, and the live strip after them.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { durationText } from "../../components/duration";
import {
  answerText,
  MAX_QUESTION_CHARS,
  sortedCards,
  stringList,
  type AnswerCard,
  type CardStatus,
} from "../../copilot/answers";
import { KIND_LABELS } from "../../copilot/classify";
import { useAppStore, useAppStoreApi } from "../../stores/appStore";
import { useAnswers, useAnswersStoreApi } from "../../stores/answersStore";
import { useTranscript } from "../../stores/transcriptStore";
import { copyText } from "./copilotActions";
import { ChevronIcon, CopyIcon, RegenerateIcon } from "./copilotIcons";
import { Spinner } from "../../components/Spinner";

const STATUS_LABELS: Record<CardStatus, string> = {
  pending: "Awaiting approval",
  generating: "Generating answer",
  answered: "Answer ready",
  failed: "Generation failed",
};

export function CardList({ listening }: { listening: boolean }) {
  const cards = useAnswers((s) => s.cards);
  const sorted = sortedCards(cards);
  const last = sorted.at(-1);
  const lastRef = useRef<HTMLElement>(null);

  // Follow the newest card; an answer is read from its top.
  useEffect(() => {
    lastRef.current?.scrollIntoView?.({ block: last?.status === "answered" ? "start" : "nearest" });
  }, [sorted.length, last?.id, last?.status]);

  return (
    <div className="card-list">
      {sorted.length === 0 && !listening ? (
        <article className="answer-card placeholder-card">
          <h2>Questions and answers appear here</h2>
          <p>
            Start listening and each interviewer question gets its own card, with an answer from your resume, notes
            and job right underneath. You can also type a question below.
          </p>
        </article>
      ) : null}
      {sorted.map((card, i) =>
        card.status === "pending" ? (
          <PendingCard key={card.id} card={card} n={i + 1} cardRef={card === last ? lastRef : undefined} />
        ) : (
          <AnsweredCard key={card.id} card={card} n={i + 1} cardRef={card === last ? lastRef : undefined} />
        ),
      )}
      <LiveStrip listening={listening} />
    </div>
  );
}

interface CardProps {
  card: AnswerCard;
  n: number;
  cardRef?: React.Ref<HTMLElement>;
}

const askedAt = (card: AnswerCard) =>
  card.askedAtMs !== null ? <span className="card-time">{durationText(card.askedAtMs)}</span> : null;

function PendingCard({ card, n, cardRef }: CardProps) {
  const answers = useAnswersStoreApi();
  const selected = useAnswers((s) => s.selectedId === card.id);
  const [draft, setDraft] = useState<string | null>(null);

  const saveDraft = () => {
    if (draft === null) return;
    const text = draft.trim();
    if (text !== "") answers.getState().editPending(card.id, text);
    setDraft(null);
  };
  const onEditKey = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    // The editor's keys stop here: the window's own Enter and Escape would approve or dismiss a card.
    if (e.key === "Enter" && !e.shiftKey) {
      e.preventDefault();
      e.stopPropagation();
      saveDraft();
    } else if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      setDraft(null);
    }
  };
  const approve = () => {
    saveDraft();
    answers.getState().approve(card.id);
  };
  const sure = card.confidence !== undefined ? ` · ${Math.round(card.confidence * 100)}% sure` : "";

  return (
    <article
      ref={cardRef}
      className={selected ? "answer-card pending selected" : "answer-card pending"}
      aria-label={`Q${n}`}
      onClick={() => answers.getState().select(card.id)}
    >
      <header className="card-head">
        <span className="card-number">Q{n}</span>
        {askedAt(card)}
        {card.kind ? <span className="kind-label">{KIND_LABELS[card.kind]}</span> : null}
        <span className="card-source">System audio{sure}</span>
        <span className="card-status pending">{STATUS_LABELS.pending}</span>
      </header>
      {draft === null ? (
        <p className="card-question">Interviewer: {card.question}</p>
      ) : (
        <textarea
          className="question-editor"
          aria-label="Edit question"
          maxLength={MAX_QUESTION_CHARS}
          value={draft}
          autoFocus
          onChange={(e) => setDraft(e.target.value)}
          onKeyDown={onEditKey}
        />
      )}
      <div className="card-actions">
        <button type="button" className="primary small" onClick={approve}>
          Answer now
        </button>
        <button
          type="button"
          className="secondary small"
          onClick={(e) => {
            e.stopPropagation();
            if (draft === null) setDraft(card.question);
            else saveDraft();
          }}
        >
          {draft === null ? "Edit question" : "Save"}
        </button>
        <button type="button" className="secondary small" onClick={() => answers.getState().dismiss(card.id)}>
          Dismiss
        </button>
      </div>
      {selected && draft === null ? <p className="card-hint">Enter to answer · Esc to dismiss</p> : null}
    </article>
  );
}

function AnsweredCard({ card, n, cardRef }: CardProps) {
  const answers = useAnswersStoreApi();
  const app = useAppStoreApi();
  const compact = useAppStore((s) => s.settings?.copilot.compact ?? false);
  const collapsed = useAnswers((s) => s.collapsed[card.id] ?? false);
  const generating = card.status === "generating";
  const text = answerText(card);
  const keyPoints = stringList(card.answer?.answer?.keyPoints);
  const followUps = stringList(card.answer?.answer?.followUps);

  return (
    <article ref={cardRef} className={`answer-card ${card.status}`} aria-label={`Q${n}`}>
      <header className="card-head">
        <span className="card-number">Q{n}</span>
        {askedAt(card)}
        <span className={`card-status ${card.status}`}>
          <StatusIcon status={card.status} />
          {STATUS_LABELS[card.status]}
        </span>
      </header>
      <p className="card-question">Interviewer: {card.question}</p>
      {generating && !card.answer ? (
        <div className="writing" role="img" aria-label="Writing an answer">
          <span />
          <span />
          <span />
        </div>
      ) : null}
      {card.status === "failed" ? (
        <div className="card-error">
          <span>{card.error}</span>
          <button type="button" className="secondary small" onClick={() => void answers.getState().retry(card)}>
            Retry
          </button>
        </div>
      ) : null}
      {card.answer ? (
        <section className="card-answer" aria-label="Orvane answer">
          <header className="answer-head">
            <h3>Orvane answer</h3>
            <button
              type="button"
              className="icon-button"
              aria-label="Copy answer"
              title="Copy answer"
              onClick={() => void copyText(text).then(() => app.getState().showNotice("Answer copied"))}
            >
              <CopyIcon />
            </button>
            <button
              type="button"
              className="icon-button"
              aria-label="Regenerate answer"
              title="Regenerate answer"
              disabled={generating}
              onClick={() => void answers.getState().retry(card)}
            >
              <RegenerateIcon />
            </button>
            <button
              type="button"
              className="icon-button"
              aria-label={collapsed ? "Expand answer" : "Collapse answer"}
              title={collapsed ? "Expand answer" : "Collapse answer"}
              onClick={() => answers.getState().toggle(card.id)}
            >
              <ChevronIcon open={!collapsed} />
            </button>
          </header>
          {collapsed ? null : (
            <>
              <p className={generating ? "answer-text regenerating" : "answer-text"}>{text}</p>
              {!compact && keyPoints.length > 0 ? (
                <ul className="key-points" aria-label="Key points">
                  {keyPoints.map((point, i) => (
                    <li key={i}>{point}</li>
                  ))}
                </ul>
              ) : null}
              {!compact && followUps.length > 0 ? (
                <div className="follow-ups" aria-label="Follow-up questions">
                  {followUps.map((q, i) => (
                    <button key={i} type="button" className="chip" onClick={() => void answers.getState().ask(q)}>
                      {q}
                    </button>
                  ))}
                </div>
              ) : null}
            </>
          )}
        </section>
      ) : null}
    </article>
  );
}

function StatusIcon({ status }: { status: CardStatus }) {
  if (status === "generating") return <Spinner />;
  return <span className={`status-mark ${status}`} aria-hidden="true" />;
}

/** What the interviewer has said since the last question, while it is being listened to. */
function LiveStrip({ listening }: { listening: boolean }) {
  const answers = useAnswersStoreApi();
  const heardUntilMs = useAnswers((s) => s.heardUntilMs);
  const state = useAnswers((s) => s.segmentationState);
  const latestAsked = useAnswers((s) => Math.max(-1, ...s.cards.map((c) => c.askedAtMs ?? -1)));
  const segments = useTranscript((s) => s.segments);
  const from = Math.max(heardUntilMs, latestAsked);
  const text = segments
    .filter((s) => s.source === "systemAudio" && s.endMs > from)
    .map((s) => s.text.trim())
    .join(" ")
    .trim();
  if (!listening && text === "") return null;

  const title =
    state === "WAITING_FOR_CONTINUATION" && text !== ""
      ? "Interviewer speaking…"
      : state === "GENERATING_ANSWER"
        ? "Generating answer…"
        : "Listening";
  return (
    <section className="live-strip" aria-label="Live speech">
      <span className={listening ? "live-strip-dot pulsing" : "live-strip-dot"} aria-hidden="true" />
      <div className="live-strip-body">
        <div className="live-strip-title">{title}</div>
        <p className="live-strip-text">{text || "Waiting for the interviewer…"}</p>
      </div>
      {text !== "" ? (
        <button type="button" className="secondary small" onClick={() => void answers.getState().ask(null)}>
          Answer now
        </button>
      ) : null}
    </section>
  );
}
