import { defineConfig } from '@playwright/test';
import base from './playwright.config';

// The Windows build of the host under Wine (scripts/build-windows runs this): the chain from sign-up
// to a session read back from history. Wine starts programs and answers more slowly than Linux.
export default defineConfig({
  ...base,
  testDir: './windows',
  timeout: 180_000,
  expect: { timeout: 15_000 },
});
