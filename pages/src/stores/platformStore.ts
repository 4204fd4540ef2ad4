// Which platform the host runs on, for the few texts that name it.
import { createStore, useStore } from "zustand";
import { hostPlatform } from "../bridge";
import type { Platform } from "../bridge";

export const platformStore = createStore<{ platform: Platform }>()(() => ({ platform: "linux" }));

export async function loadPlatform(): Promise<void> {
  platformStore.setState({ platform: await hostPlatform() });
}

export function usePlatform(): Platform {
  return useStore(platformStore, (s) => s.platform);
}
