import type { CopilotSettings, Settings } from "../../bridge";
import { ChoiceSelect } from "../../components/ChoiceSelect";
import { CheckRow, Row } from "../../components/Row";
import { useAppStore } from "../../stores/appStore";
import { usePlatform } from "../../stores/platformStore";
import { AudioSection } from "./AudioSection";
import { languageInput, limitScalars, scalarCount, useSettingsDraft } from "./draft";
import {
  ANSWER_STYLE_OPTIONS,
  COPILOT_CHECKS,
  CUSTOM_INSTRUCTIONS_LIMIT,
  SHORTCUT_FIELDS,
  percent,
  themeOptions,
} from "./fields";
import "./settings.css";

interface SliderRowProps {
  id: string;
  label: string;
  hint?: string;
  /** min, max, step */
  range: [number, number, number];
  value: number;
  onChange(value: number): void;
}

function SliderRow({ id, label, hint, range: [min, max, step], value, onChange }: SliderRowProps) {
  return (
    <Row id={id} label={label} hint={hint}>
      <input
        id={id}
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(e) => onChange(Number(e.target.value))}
      />
      <span className="slider-value">{percent(value)}</span>
    </Row>
  );
}

export default function SettingsPage() {
  const stored = useAppStore((s) => s.settings);
  const saveSettings = useAppStore((s) => s.saveSettings);
  const platform = usePlatform();
  const draft = useSettingsDraft(stored, saveSettings);
  const s = draft.value;

  if (!s) return <p className="page-loading">Loading settings…</p>;

  const set = <K extends keyof Settings>(key: K, value: Settings[K]) => draft.edit((c) => ({ ...c, [key]: value }));
  const setGroup = <G extends "shortcuts" | "audio" | "transcription" | "copilot">(
    group: G,
    patch: Partial<Settings[G]>,
  ) => draft.edit((c) => ({ ...c, [group]: { ...c[group], ...patch } }));
  const setCopilot = (patch: Partial<CopilotSettings>) => setGroup("copilot", patch);

  return (
    <div className="settings-page">
      <div className="page-header">
        <div>
          <h1>AI Settings</h1>
          <p className="page-line">Saved on this PC.</p>
        </div>
        <div className="page-actions">
          {draft.saved ? (
            <span className="saved-mark" role="status">
              Saved
            </span>
          ) : null}
          <button type="button" className="secondary" disabled={!draft.dirty || draft.saving} onClick={draft.discard}>
            Discard
          </button>
          <button type="button" className="primary" disabled={!draft.dirty || draft.saving} onClick={draft.save}>
            {draft.saving ? "Saving…" : "Save changes"}
          </button>
        </div>
      </div>

      <section className="settings-section">
        <Row id="theme" label="Theme">
          <ChoiceSelect id="theme" value={s.theme} choices={themeOptions(platform)} onChange={(v) => set("theme", v)} />
        </Row>
        <Row id="answer-style" label="Answer style" hint="How live answers and practice model answers are written.">
          <ChoiceSelect
            id="answer-style"
            value={s.answerStyle}
            choices={ANSWER_STYLE_OPTIONS}
            onChange={(v) => set("answerStyle", v)}
          />
        </Row>
        <Row
          id="custom-instructions"
          label="Custom instructions"
          hint="Tailors live answers, practice questions, feedback and model answers."
        >
          <textarea
            id="custom-instructions"
            rows={4}
            value={s.customInstructions}
            onChange={(e) => set("customInstructions", limitScalars(e.target.value, CUSTOM_INSTRUCTIONS_LIMIT))}
          />
          <span className="counter">
            {scalarCount(s.customInstructions)} / {CUSTOM_INSTRUCTIONS_LIMIT}
          </span>
        </Row>
        <Row
          label="Transcription"
          hint="Speech is processed a sentence at a time by Orvane Speech Engine through your Orvane account. Silence is never sent, and audio is not stored."
        >
          <span className="fixed-value">Orvane Speech Engine</span>
        </Row>
        <Row id="language" label="Language" hint="Two-letter code, e.g. en, hi, es. Leave empty to detect it.">
          <input
            id="language"
            type="text"
            className="short-field"
            maxLength={2}
            value={s.transcription.language}
            onChange={(e) => setGroup("transcription", { language: languageInput(e.target.value) })}
          />
        </Row>
      </section>

      <section className="settings-section" aria-labelledby="overlay-heading">
        <h2 id="overlay-heading">Copilot overlay</h2>
        <SliderRow
          id="opacity"
          label="Opacity"
          hint="How see-through the copilot panel is."
          range={[0.3, 1, 0.02]}
          value={s.copilot.opacity}
          onChange={(opacity) => setCopilot({ opacity })}
        />
        <SliderRow
          id="font-scale"
          label="Text size"
          range={[0.8, 1.5, 0.05]}
          value={s.copilot.fontScale}
          onChange={(fontScale) => setCopilot({ fontScale })}
        />
        {COPILOT_CHECKS.map((c) => (
          <CheckRow
            key={c.key}
            id={`copilot-${c.key}`}
            label={c.label}
            hint={c.hint}
            checked={s.copilot[c.key]}
            onChange={(checked) => setCopilot({ [c.key]: checked })}
          />
        ))}
      </section>

      <AudioSection
        microphoneId={s.audio.microphoneDeviceId}
        systemAudioId={s.audio.systemAudioDeviceId}
        platform={platform}
        onMicrophone={(id) => setGroup("audio", { microphoneDeviceId: id })}
        onSystemAudio={(id) => setGroup("audio", { systemAudioDeviceId: id })}
      />

      <section className="settings-section" aria-labelledby="shortcuts-heading">
        <h2 id="shortcuts-heading">Keyboard shortcuts</h2>
        {SHORTCUT_FIELDS.map((f) => (
          <Row key={f.action} id={`shortcut-${f.action}`} label={f.label} hint="Works from any app. Example: Ctrl+Shift+V">
            <input
              id={`shortcut-${f.action}`}
              type="text"
              value={s.shortcuts[f.action]}
              onChange={(e) => setGroup("shortcuts", { [f.action]: e.target.value })}
            />
          </Row>
        ))}
      </section>

      <section className="settings-section">
        <Row id="api-base-url" label="Orvane API" hint="Only change this for development.">
          <input
            id="api-base-url"
            type="text"
            value={s.apiBaseUrl}
            onChange={(e) => set("apiBaseUrl", e.target.value)}
          />
        </Row>
      </section>
    </div>
  );
}
