import { defineConfig } from '@playwright/test';
import base from '../../tests/e2e/playwright.config';

// The end-to-end tests' browser and flags, for the one timed script in this folder.
export default defineConfig({
  ...base,
  testDir: '.',
  testMatch: 'answer-latency.ts',
  timeout: 10 * 60_000,
});
