// The three panels of the copilot header: custom instructions, overlay and theme, keyboard keys.
import { useState, type ReactNode } from "react";
import { jobsApi } from "../../bridge";
import type { AnswerStyle, Job, Settings } from "../../bridge";
import { useAppStore, useAppStoreApi } from "../../stores/appStore";
import { usePlatform } from "../../stores/platformStore";
import { saveCopilot, saveSettingsPatch } from "../../stores/settingsSave";
import { ChoiceSelect } from "../../components/ChoiceSelect";
import { CopilotJobSelect } from "../../components/CopilotJobSelect";
import { themeOptions } from "../settings/fields";
import type { Panel } from "./windowKeys";
import { useReadOnMount } from "../../components/readOnMount";

const MAX_INSTRUCTIONS = 1500;

function PanelFrame({ title, onClose, children }: { title: string; onClose: () => void; children: ReactNode }) {
  return (
    <section className="copilot-side-panel" aria-label={title} data-no-drag>
      <header className="side-panel-head">
        <h2>{title}</h2>
        <button type="button" className="secondary small" onClick={onClose}>
          Close
        </button>
      </header>
      {children}
    </section>
  );
}

export function OpenPanel({ panel, onClose }: { panel: Panel; onClose: () => void }) {
  if (panel === "instructions") return <InstructionsPanel onClose={onClose} />;
  if (panel === "overlay") return <OverlayPanel onClose={onClose} />;
  return <KeysPanel onClose={onClose} />;
}

function InstructionsPanel({ onClose }: { onClose: () => void }) {
  const app = useAppStoreApi();
  const settings = useAppStore((s) => s.settings);
  const saved = settings?.customInstructions ?? "";
  const [text, setText] = useState(saved);
  const [jobs, setJobs] = useState<Job[]>([]);

  useReadOnMount(jobsApi.listJobs, setJobs);

  if (!settings) return null;
  const save = async () => {
    if (await saveSettingsPatch(app, { customInstructions: text })) onClose();
  };
  return (
    <PanelFrame title="Tailor answers" onClose={onClose}>
      <label className="panel-field">
        <span>Custom instructions: tone, length, what to emphasise.</span>
        <textarea
          rows={4}
          maxLength={MAX_INSTRUCTIONS}
          placeholder="e.g. Sound confident but humble. Mention my Kafka and AWS work when relevant. Keep answers under 45 seconds."
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
      </label>
      <label className="panel-field inline">
        <span>Answer style</span>
        <select
          value={settings.answerStyle}
          onChange={(e) => void saveSettingsPatch(app, { answerStyle: e.target.value as AnswerStyle })}
        >
          <option value="concise">Concise</option>
          <option value="detailed">Detailed</option>
          <option value="star">STAR</option>
        </select>
      </label>
      <label className="panel-field inline">
        <span>Interviewing for</span>
        <CopilotJobSelect jobs={jobs} />
      </label>
      <div className="panel-actions">
        <button type="button" className="primary small" disabled={text === saved} onClick={() => void save()}>
          Save instructions
        </button>
        <span className="counter">
          {Array.from(text).length} / {MAX_INSTRUCTIONS}
        </span>
      </div>
    </PanelFrame>
  );
}

const percent = (value: number) => `${Math.round(value * 100)}%`;

function OverlayPanel({ onClose }: { onClose: () => void }) {
  const app = useAppStoreApi();
  const settings = useAppStore((s) => s.settings);
  const platform = usePlatform();
  if (!settings) return null;
  const { copilot, shortcuts } = settings;

  // A slider previews locally while it moves and saves once it is let go.
  const preview = (patch: Partial<Settings["copilot"]>) =>
    app.getState().setSettings({ ...settings, copilot: { ...copilot, ...patch } });
  const commit = () => {
    const current = app.getState().settings;
    if (current) void app.getState().saveSettings(current);
  };
  const slider = (label: string, name: string, key: "opacity" | "fontScale", min: number, max: number, step: number) => (
    <label className="panel-field inline">
      <span>{label}</span>
      <input
        type="range"
        aria-label={name}
        min={min}
        max={max}
        step={step}
        value={copilot[key]}
        onChange={(e) => preview({ [key]: Number(e.target.value) })}
        onPointerUp={commit}
        onKeyUp={commit}
      />
      <span className="slider-value">{percent(copilot[key])}</span>
    </label>
  );
  const check = (label: string, key: keyof Settings["copilot"], hint?: string) => (
    <label className="check">
      <input
        type="checkbox"
        checked={Boolean(copilot[key])}
        onChange={(e) => void saveCopilot(app, { [key]: e.target.checked })}
      />
      <span>
        {label}
        {hint ? <span className="hint">{hint}</span> : null}
      </span>
    </label>
  );

  return (
    <PanelFrame title="Overlay" onClose={onClose}>
      {slider("Opacity", "Panel opacity", "opacity", 0.3, 1, 0.02)}
      {slider("Text size", "Text size", "fontScale", 0.8, 1.5, 0.05)}
      <label className="panel-field inline">
        <span>Theme</span>
        <ChoiceSelect
          value={settings.theme}
          choices={themeOptions(platform)}
          onChange={(theme) => void saveSettingsPatch(app, { theme })}
        />
      </label>
      {check("Auto-answer detected questions", "autoAnswerEnabled", shortcuts.toggleAutoAnswer)}
      {check("Always on top", "alwaysOnTop")}
      {check(
        "Click-through",
        "clickThrough",
        `Clicks go to the window behind. Turn off with ${shortcuts.toggleClickThrough}.`,
      )}
      {check("Show live transcript", "showTranscript")}
      {check(
        "Transcribe my microphone too",
        "transcribeMicrophone",
        "Gives answers the whole conversation. Applies from the next session.",
      )}
      {check("Compact answers", "compact", "Only the answer, no key points or follow-ups.")}
    </PanelFrame>
  );
}

const WINDOW_KEYS: [string, string][] = [
  ["Ctrl+Enter", "Answer now"],
  ["Ctrl+Shift+S / Alt+S", "Scan screen question"],
  ["Ctrl+Shift+M", "Show / hide main Orvane window"],
  ["Ctrl+Shift+H", "Toggle Screen Shield (clean mode)"],
  ["Ctrl+Shift+C", "Copy answer"],
  ["Ctrl+R", "Regenerate answer"],
  ["Alt+← / Alt+→", "Previous / next answer"],
  ["/", "Type a question"],
  ["Ctrl+I", "Custom instructions"],
  ["Ctrl+,", "Overlay settings"],
  ["Ctrl+= / Ctrl+-", "Bigger / smaller text"],
  ["Ctrl+T", "Show / hide transcript"],
  ["Ctrl+L", "Clear answers"],
  ["Esc", "Close panel, then hide window"],
];

function KeyList({ label, keys }: { label: string; keys: [string, string][] }) {
  return (
    <dl className="key-list" aria-label={label}>
      {keys.map(([combo, what]) => (
        <div className="key-row" key={what}>
          <dt>
            <kbd>{combo}</kbd>
          </dt>
          <dd>{what}</dd>
        </div>
      ))}
    </dl>
  );
}

function KeysPanel({ onClose }: { onClose: () => void }) {
  const shortcuts = useAppStore((s) => s.settings?.shortcuts);
  if (!shortcuts) return null;
  const global: [string, string][] = [
    [shortcuts.answerNow, "Answer now"],
    [shortcuts.analyzeScreen || "Ctrl+Shift+S", "Scan screen question"],
    [shortcuts.toggleMain || "Ctrl+Shift+M", "Show / hide main Orvane window"],
    [shortcuts.toggleCopilot, "Show / hide Copilot panel"],
    [shortcuts.toggleAutoAnswer, "Auto-answer on / off"],
    [shortcuts.toggleClickThrough, "Click-through on / off"],
    [shortcuts.pauseResume, "Pause / resume"],
    [shortcuts.endSession, "End session"],
  ];
  return (
    <PanelFrame title="Keyboard shortcuts" onClose={onClose}>
      <p className="panel-line">Work from any app (change them in AI Settings):</p>
      <KeyList label="Global shortcuts" keys={global} />
      <p className="panel-line">While this panel is focused:</p>
      <KeyList label="Window keys" keys={WINDOW_KEYS} />
    </PanelFrame>
  );
}
