// The copilot window: the overlay the candidate looks at during an interview. It follows the
// session, shows the answer cards and the interviewer's words, and takes the window's own keys.
import {
  useEffect,
  useRef,
  useState,
  type CSSProperties,
  type FormEvent,
  type PointerEvent,
  type ReactNode,
} from "react";
import { copilotApi, events, windowsApi } from "../../bridge";
import { CaptureStatusList } from "../../components/CaptureStatusList";
import { MonitorIcon } from "../../components/icons";
import { SessionControls } from "../../components/SessionControls";
import { SessionTimer } from "../../components/SessionTimer";
import { TranscriptList } from "../../components/TranscriptList";
import { answerText, MAX_QUESTION_CHARS } from "../../copilot/answers";
import { watchQuestions } from "../../copilot/questionWatcher";
import { useAppStore, useAppStoreApi } from "../../stores/appStore";
import { useAnswers, useAnswersStoreApi } from "../../stores/answersStore";
import { useTranscript, useTranscriptStoreApi } from "../../stores/transcriptStore";
import { CardList } from "./CardList";
import {
  closeCopilot,
  copyText,
  hideThisWindow,
  newestAnswered,
  toggleMainWindow,
} from "./copilotActions";
import { saveCopilot } from "../../stores/settingsSave";
import {
  BoltIcon,
  CloseIcon,
  HideIcon,
  KeyboardIcon,
  PenIcon,
  ScanIcon,
  ShieldOffIcon,
  ShieldOnIcon,
  SlidersIcon,
  WindowIcon,
} from "./copilotIcons";
import { OpenPanel } from "./Panels";
import { isTextField, steppedFontScale, windowKeyAction, type Panel } from "./windowKeys";
import "./copilot.css";

const STATUS_LABELS = { idle: "No session", active: "Live", paused: "Paused", ended: "Ended" } as const;
const BASE_FONT_PX = 13;
const DRAG_THRESHOLD_PX = 4;
const TRANSCRIPT_LINES = 120;
// Presses on these never move the window: they are for clicking, typing or scrolling.
const NOT_DRAGGABLE = "button, a, input, select, textarea, summary, [contenteditable], [data-no-drag]";

export default function CopilotView() {
  const app = useAppStoreApi();
  const answers = useAnswersStoreApi();
  const transcript = useTranscriptStoreApi();
  const session = useAppStore((s) => s.session);
  const copilot = useAppStore((s) => s.settings?.copilot);
  const sessionId = session?.id ?? null;
  const [panel, setPanel] = useState<Panel | null>(null);
  const [shield, setShield] = useState(true);
  const [mainVisible, setMainVisible] = useState(true);
  const feedRef = useRef<HTMLDivElement>(null);
  const questionRef = useRef<HTMLInputElement>(null);
  const transparent = copilotApi.windowCanBeTransparent();

  useEffect(() => {
    // The window is see-through; the panel paints its own background.
    if (transparent) document.documentElement.classList.add("transparent");
    let live = true;
    windowsApi.getScreenShield().then((on) => live && setShield(on), () => {});
    windowsApi.isMainVisible().then((on) => live && setMainVisible(on), () => {});
    const reload = () => void app.getState().load();
    window.addEventListener("focus", reload);
    document.addEventListener("visibilitychange", reload);
    const unlisten = [
      events.onMainVisibilityChanged(setMainVisible),
      events.onCopilotAnswer((event) => answers.getState().handle(event)),
    ];
    const stopWatching = watchQuestions({ app, transcript, answers });
    return () => {
      live = false;
      document.documentElement.classList.remove("transparent");
      window.removeEventListener("focus", reload);
      document.removeEventListener("visibilitychange", reload);
      unlisten.forEach((stop) => stop());
      stopWatching();
    };
  }, [app, answers, transcript, transparent]);

  // The cards follow the session: a new one starts empty and fills from its stored answers.
  useEffect(() => answers.getState().attach(sessionId), [answers, sessionId]);

  const togglePanel = (next: Panel) => setPanel((open) => (open === next ? null : next));
  const toggleShield = () => windowsApi.toggleScreenShield().then(setShield, () => {});
  const toggleMain = () => toggleMainWindow().then(setMainVisible);

  useWindowKeys({ panel, setPanel, togglePanel, toggleShield, toggleMain, feedRef, questionRef });
  const startDrag = useWindowDrag();

  const opacity = transparent ? (copilot?.opacity ?? 0.96) : 1;
  const style = {
    "--panel-alpha": `${Math.round(opacity * 100)}%`,
    fontSize: `${BASE_FONT_PX * (copilot?.fontScale ?? 1)}px`,
  } as CSSProperties;

  return (
    <section
      className={transparent ? "copilot-panel" : "copilot-panel opaque"}
      aria-label="Orvane Copilot"
      style={style}
      onPointerDown={startDrag}
    >
      <CopilotHeader
        shield={shield}
        mainVisible={mainVisible}
        panel={panel}
        onToggleShield={toggleShield}
        onTogglePanel={togglePanel}
        onToggleMain={toggleMain}
      />
      <StatusLine />
      <SessionBar mainVisible={mainVisible} onToggleMain={toggleMain} />
      <div className="copilot-feed" ref={feedRef}>
        {panel ? <OpenPanel panel={panel} onClose={() => setPanel(null)} /> : null}
        <TranscriptNotices />
        <CardList listening={session?.status === "active" && session.mode === "live"} />
        <TranscriptSection />
      </div>
      <QuestionForm inputRef={questionRef} />
    </section>
  );
}

interface HeaderProps {
  shield: boolean;
  mainVisible: boolean;
  panel: Panel | null;
  onToggleShield: () => void;
  onTogglePanel: (panel: Panel) => void;
  onToggleMain: () => void;
}

function CopilotHeader({ shield, mainVisible, panel, onToggleShield, onTogglePanel, onToggleMain }: HeaderProps) {
  const app = useAppStoreApi();
  const answers = useAnswersStoreApi();
  const status = useAppStore((s) => s.session?.status ?? "idle");
  const autoAnswer = useAppStore((s) => s.settings?.copilot.autoAnswerEnabled ?? false);
  const running = status === "active" || status === "paused";

  const iconButton = (name: string, glyph: ReactNode, onClick: () => void, extra: { pressed?: boolean } = {}) => (
    <button
      type="button"
      className="icon-button"
      aria-label={name}
      title={name}
      aria-pressed={extra.pressed}
      onClick={onClick}
    >
      {glyph}
    </button>
  );
  const panelButton = (name: string, glyph: ReactNode, which: Panel) =>
    iconButton(name, glyph, () => onTogglePanel(which), { pressed: panel === which });

  return (
    <header className="copilot-header">
      <MonitorIcon />
      <span className="copilot-title">Orvane Copilot</span>
      <span className={`status-pill ${status}`}>
        {STATUS_LABELS[status]}
        {running ? (
          <>
            {" · "}
            <SessionTimer />
          </>
        ) : null}
      </span>
      <span className="header-buttons">
        {iconButton(shield ? "Screen shield on" : "Screen shield off", shield ? <ShieldOnIcon /> : <ShieldOffIcon />, onToggleShield)}
        {iconButton("Scan screen question", <ScanIcon />, () => void answers.getState().askScreen())}
        {iconButton("Answer now", <BoltIcon />, () => void answers.getState().ask(null))}
        <button
          type="button"
          role="switch"
          aria-checked={autoAnswer}
          aria-label="Auto-answer"
          className={autoAnswer ? "auto-switch on" : "auto-switch"}
          onClick={() => void saveCopilot(app, { autoAnswerEnabled: !autoAnswer })}
        >
          Auto-answer {autoAnswer ? "On" : "Off"}
        </button>
        {panelButton("Custom instructions", <PenIcon />, "instructions")}
        {panelButton("Overlay and theme", <SlidersIcon />, "overlay")}
        {panelButton("Keyboard shortcuts", <KeyboardIcon />, "keys")}
        {iconButton(mainVisible ? "Hide main window" : "Show main window", <WindowIcon />, onToggleMain)}
        {iconButton("Hide Copilot (keep session running)", <HideIcon />, () => void hideThisWindow())}
        {iconButton("Close Copilot", <CloseIcon />, () => void closeCopilot())}
      </span>
    </header>
  );
}

function StatusLine() {
  const answers = useAnswersStoreApi();
  const app = useAppStoreApi();
  const notice = useAnswers((s) => s.notice);
  const error = useAppStore((s) => s.error);
  const text = notice ?? error;
  if (!text) return null;
  const dismiss = () => (notice ? answers.getState().dismissNotice() : app.getState().clearError());
  return (
    <div className="copilot-status-line" role="status">
      <span>{text}</span>
      <button type="button" className="link-button" onClick={dismiss}>
        Dismiss
      </button>
    </div>
  );
}

function SessionBar({ mainVisible, onToggleMain }: { mainVisible: boolean; onToggleMain: () => void }) {
  const session = useAppStore((s) => s.session);
  const pending = useAppStore((s) => s.pending);
  const start = useAppStore((s) => s.start);
  const levels = useTranscript((s) => s.levels);

  if (session && (session.status === "active" || session.status === "paused")) {
    return (
      <div className="session-bar">
        <CaptureStatusList capture={session.capture} levels={levels} compact />
        <SessionControls size="sm" />
      </div>
    );
  }
  return (
    <div className="session-bar">
      <span className="muted">{session?.status === "ended" ? "Session ended" : "Not listening"}</span>
      <span className="session-bar-buttons">
        <button type="button" className="secondary small" onClick={onToggleMain}>
          {mainVisible ? "Hide Orvane" : "Show Orvane"}
        </button>
        <button type="button" className="primary small" disabled={pending} onClick={() => void start("live")}>
          Start listening
        </button>
        <button type="button" className="secondary small" aria-label="Close Copilot window" onClick={() => void closeCopilot()}>
          Close
        </button>
      </span>
    </div>
  );
}

function TranscriptNotices() {
  const notices = useTranscript((s) => s.notices);
  const dismiss = useTranscript((s) => s.dismissNotice);
  return (
    <>
      {notices.map((text, i) => (
        <div className="transcript-notice" role="alert" key={`${i}-${text}`}>
          <span>{text}</span>
          <button type="button" className="link-button" onClick={() => dismiss(i)}>
            Dismiss
          </button>
        </div>
      ))}
    </>
  );
}

function TranscriptSection() {
  const status = useAppStore((s) => s.session?.status);
  const show = useAppStore((s) => s.settings?.copilot.showTranscript ?? true);
  const segments = useTranscript((s) => s.segments);
  const transcriber = useTranscript((s) => s.transcriber);
  const replaceSegment = useTranscript((s) => s.replaceSegment);
  const running = status === "active" || status === "paused";
  if (!show || (!running && segments.length === 0)) return null;

  return (
    <details className="transcript-section" open>
      <summary>
        <span>Full transcript</span>
        <span className="transcriber-state muted">
          {transcriber.status === "loading"
            ? "Starting transcriber…"
            : transcriber.status === "ready"
              ? transcriber.modelId
              : null}
        </span>
      </summary>
      <div className="transcript-scroll">
        <TranscriptList
          segments={segments.slice(-TRANSCRIPT_LINES)}
          empty={
            status === "paused" ? "Paused. Nothing is being captured." : "Listening… the interviewer\u2019s words appear here."
          }
          onSegmentSaved={replaceSegment}
        />
      </div>
    </details>
  );
}

function QuestionForm({ inputRef }: { inputRef: React.RefObject<HTMLInputElement | null> }) {
  const answers = useAnswersStoreApi();
  const [text, setText] = useState("");
  const submit = (e: FormEvent) => {
    e.preventDefault();
    const question = text.trim();
    if (question === "") return;
    setText("");
    void answers.getState().ask(question);
  };
  return (
    <form className="question-form" onSubmit={submit}>
      <input
        ref={inputRef}
        type="text"
        aria-label="Ask a question"
        placeholder="Type a question and press Enter  ( / )"
        maxLength={MAX_QUESTION_CHARS}
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
      <button
        type="button"
        className="icon-button"
        aria-label="Analyze question on screen"
        title="Analyze question on screen"
        onClick={() => void answers.getState().askScreen()}
      >
        <ScanIcon />
      </button>
      <button type="submit" className="primary small" disabled={text.trim() === ""}>
        Get answer
      </button>
    </form>
  );
}

interface WindowKeyHandlers {
  panel: Panel | null;
  setPanel: (panel: Panel | null) => void;
  togglePanel: (panel: Panel) => void;
  toggleShield: () => void;
  toggleMain: () => void;
  feedRef: React.RefObject<HTMLDivElement | null>;
  questionRef: React.RefObject<HTMLInputElement | null>;
}

/** The window's own keys, on the whole page. */
function useWindowKeys(handlers: WindowKeyHandlers) {
  const app = useAppStoreApi();
  const answers = useAnswersStoreApi();
  // The listener is added once; it reads the latest handlers through the ref.
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const h = latest.current;
      const store = answers.getState();
      const pending = store.cards.filter((c) => c.status === "pending");
      const answered = newestAnswered(store.cards);
      const focused = document.activeElement;
      const action = windowKeyAction(
        { key: e.key, code: e.code, ctrl: e.ctrlKey || e.metaKey, shift: e.shiftKey, alt: e.altKey },
        { inField: isTextField(focused), panelOpen: h.panel !== null, hasPending: pending.length > 0, hasAnswer: answered !== null },
      );
      if (!action) return;
      e.preventDefault();
      const selectedPending = pending.find((c) => c.id === store.selectedId) ?? pending.at(-1);
      const settings = app.getState().settings;
      switch (action.type) {
        case "approvePending":
          if (selectedPending) store.approve(selectedPending.id);
          break;
        case "dismissPending":
          if (selectedPending) store.dismiss(selectedPending.id);
          break;
        case "escape":
          if (h.panel) h.setPanel(null);
          else if (isTextField(focused)) (focused as HTMLElement).blur();
          else void hideThisWindow();
          break;
        case "answerNow":
          void store.ask(null);
          break;
        case "toggleShield":
          h.toggleShield();
          break;
        case "askScreen":
          void store.askScreen();
          break;
        case "toggleMain":
          h.toggleMain();
          break;
        case "copyAnswer":
          if (answered) void copyText(answerText(answered)).then(() => app.getState().showNotice("Answer copied"));
          break;
        case "regenerate":
          if (answered) void store.retry(answered);
          break;
        case "scrollFeed":
          h.feedRef.current?.scrollBy?.({ top: action.by });
          break;
        case "focusQuestion":
          h.questionRef.current?.focus();
          break;
        case "togglePanel":
          h.togglePanel(action.panel);
          break;
        case "textSize":
          if (settings) void saveCopilot(app, { fontScale: steppedFontScale(settings.copilot.fontScale, action.step) });
          break;
        case "toggleTranscript":
          if (settings) void saveCopilot(app, { showTranscript: !settings.copilot.showTranscript });
          break;
        case "clearAnswers":
          store.clear();
          break;
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [app, answers]);
}

/** A press on the panel's background moves the window once the pointer has travelled a little. */
function useWindowDrag() {
  return (e: PointerEvent<HTMLElement>) => {
    if (e.button !== 0) return;
    const target = e.target as HTMLElement;
    if (target.closest(NOT_DRAGGABLE)) return;
    // A press on a scroll bar lands on the scrolling element beyond its content box.
    const scrolls = target.scrollHeight > target.clientHeight || target.scrollWidth > target.clientWidth;
    if (scrolls && (e.nativeEvent.offsetX >= target.clientWidth || e.nativeEvent.offsetY >= target.clientHeight)) return;
    const x0 = e.clientX;
    const y0 = e.clientY;
    const stop = () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", stop);
    };
    const onMove = (m: globalThis.PointerEvent) => {
      if (Math.abs(m.clientX - x0) < DRAG_THRESHOLD_PX && Math.abs(m.clientY - y0) < DRAG_THRESHOLD_PX) return;
      stop();
      window.getSelection()?.removeAllRanges();
      void copilotApi.startWindowDrag().catch(() => {});
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", stop);
  };
}
