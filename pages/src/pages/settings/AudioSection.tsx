import { useState } from "react";
import { audioApi } from "../../bridge";
import type { AudioDevice, AudioDeviceList, Platform } from "../../bridge";
import { Row } from "../../components/Row";
import { disconnectedDeviceText, systemDefaultLabel } from "../../components/platformText";
import { ErrorLine } from "../../components/ErrorLine";
import { messageOf } from "../../components/messageOf";
import { useReadOnMount } from "../../components/readOnMount";

interface DeviceSelectProps {
  id: string;
  label: string;
  hint: string;
  devices: AudioDevice[] | null;
  value: string | null;
  platform: Platform;
  onChange(id: string | null): void;
}

function DeviceSelect({ id, label, hint, devices, value, platform, onChange }: DeviceSelectProps) {
  const defaultDevice = devices?.find((d) => d.isDefault);
  const defaultLabel = systemDefaultLabel(platform) + (defaultDevice ? ` (${defaultDevice.name})` : "");
  const known = devices === null || value === null || devices.some((d) => d.id === value);
  const disconnected = devices !== null && !known;

  return (
    <Row id={id} label={label} hint={hint}>
      <select id={id} value={value ?? ""} onChange={(e) => onChange(e.target.value === "" ? null : e.target.value)}>
        <option value="">{defaultLabel}</option>
        {(devices ?? []).map((d) => (
          <option key={d.id} value={d.id}>
            {d.name}
          </option>
        ))}
        {disconnected ? <option value={value ?? ""}>Disconnected device</option> : null}
        {/* Devices not listed yet: keep the stored choice selectable so the field shows it. */}
        {devices === null && value !== null ? <option value={value}>{value}</option> : null}
      </select>
      {disconnected ? <p className="warning-text">{disconnectedDeviceText(platform)}</p> : null}
    </Row>
  );
}

interface AudioSectionProps {
  microphoneId: string | null;
  systemAudioId: string | null;
  platform: Platform;
  onMicrophone(id: string | null): void;
  onSystemAudio(id: string | null): void;
}

export function AudioSection(props: AudioSectionProps) {
  const [devices, setDevices] = useState<AudioDeviceList | null>(null);
  const [error, setError] = useState<string | null>(null);

  useReadOnMount(audioApi.listAudioDevices, setDevices, (e) => setError(messageOf(e)));

  return (
    <section className="settings-section" aria-labelledby="audio-heading">
      <h2 id="audio-heading">Audio</h2>
      <ErrorLine message={error} />
      <DeviceSelect
        id="microphone-device"
        label="Microphone"
        hint="Records your answers in Practice."
        devices={devices?.inputs ?? null}
        value={props.microphoneId}
        platform={props.platform}
        onChange={props.onMicrophone}
      />
      <DeviceSelect
        id="system-audio-device"
        label="System audio"
        hint="What the live copilot listens to: sound from your speakers or headphones."
        devices={devices?.outputs ?? null}
        value={props.systemAudioId}
        platform={props.platform}
        onChange={props.onSystemAudio}
      />
    </section>
  );
}
