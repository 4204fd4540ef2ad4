import { invoke } from "./client";
import type { AudioDeviceList, CapturePermissions } from "./types";

export const listAudioDevices = () => invoke<AudioDeviceList>("list_audio_devices");
export const checkCapturePermissions = () => invoke<CapturePermissions>("check_capture_permissions");
