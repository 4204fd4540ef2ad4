import { invoke } from "./client";
import type { AudioDeviceList } from "./types";

export const listAudioDevices = () => invoke<AudioDeviceList>("list_audio_devices");
