/// <reference types="vitest/config" />
import { defineConfig, loadEnv } from "vite";
import react from "@vitejs/plugin-react";

export default defineConfig(({ mode }) => {
  // For `npm run dev`: ORVANE_HOST=http://127.0.0.1:{port} forwards the bridge to a running
  // orvane-browser-host; open the dev server with the host's ?token=... appended.
  const host = loadEnv(mode, ".", "ORVANE_").ORVANE_HOST;
  return {
    // Relative asset URLs: the desktop host serves the bundle from orvane://app/, the browser host from /.
    base: "./",
    plugins: [react()],
    server: host ? { proxy: { "/ipc": { target: host, changeOrigin: true } } } : undefined,
    build: {
      outDir: "dist",
      emptyOutDir: true,
      // Nothing inlined as data: URLs; every asset is a file of the bundle.
      assetsInlineLimit: 0,
    },
    test: {
      environment: "jsdom",
      globals: true,
      setupFiles: ["./src/test/setup.ts"],
      restoreMocks: true,
    },
  };
});
