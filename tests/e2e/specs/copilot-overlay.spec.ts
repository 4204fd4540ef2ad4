import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { expect, signUp, test, type Host } from './fixtures';
import { speak } from './speech';
import type { Page } from '@playwright/test';

// The copilot overlay in the browser host, against the stand-in service and the test desktop's
// PulseAudio, whose default output is the virtual speaker a live session listens to.
test.use({ useStandin: true });

const run = promisify(execFile);
const QUESTION = 'So tell me about a time you disagreed with your manager.';

test.afterEach(async ({ host }) => {
  // The Secret Service outlives this host; leave no session or sign-in behind for the next test.
  await host.invoke('end_session');
  await host.invoke('account_sign_out');
});

async function queueTranscripts(standinUrl: string, texts: string[]) {
  const res = await fetch(`${standinUrl}/dev/transcripts`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ texts }),
  });
  expect(res.ok).toBe(true);
}

/** How many answers the service was asked for. */
async function answerRequests(standinUrl: string) {
  const res = await fetch(`${standinUrl}/dev/requests`);
  const requests = (await res.json()) as { method: string; path: string }[];
  return requests.filter((r) => r.method === 'POST' && r.path === '/api/live/answer').length;
}

async function windowsState(host: Host) {
  const res = await fetch(`${host.origin}/ipc/windows?token=${host.token}`);
  return (await res.json()) as Record<string, { visible: boolean }>;
}

async function settings(host: Host) {
  return (await host.invoke('get_settings')).value as {
    customInstructions: string;
    copilot: Record<string, unknown>;
  };
}

/** Opens the copilot page with its window shown, and waits until it has read the settings. */
async function openCopilot(host: Host, page: Page) {
  await host.invoke('show_copilot');
  await page.goto(host.pageUrl('copilot'));
  await expect(page.getByRole('switch', { name: 'Auto-answer' })).toHaveText('Auto-answer Off');
}

/** Starts listening from the copilot and hears the interviewer ask the queued question. */
async function hearQuestion(host: Host, page: Page, standinUrl: string) {
  await signUp(host);
  await queueTranscripts(standinUrl, [QUESTION]);
  await openCopilot(host, page);
  await expect(page.getByText('Not listening')).toBeVisible();
  await page.getByRole('button', { name: 'Start listening' }).click();
  await expect(page.getByText(/^Live · \d\d:\d\d$/)).toBeVisible();
  await speak('Tell me about a time you disagreed with your manager.');
}

test('an interviewer question heard in a live session becomes a card awaiting approval', async ({
  host,
  standin,
  page,
}) => {
  await hearQuestion(host, page, standin!.url);

  const card = page.getByRole('article', { name: 'Q1' });
  await expect(card).toContainText(`Interviewer: ${QUESTION}`, { timeout: 30_000 });
  await expect(card).toContainText('Behavioral');
  await expect(card).toContainText('System audio · 82% sure');
  await expect(card).toContainText('Awaiting approval');
  await expect(card).toContainText('Enter to answer · Esc to dismiss');
  await expect(page.getByRole('group').filter({ hasText: 'Full transcript' })).toContainText(QUESTION);

  // Escape dismisses the pending card; the same question is not offered again.
  await page.keyboard.press('Escape');
  await expect(card).toHaveCount(0);
  await expect(page.getByRole('region', { name: 'Live speech' })).toContainText('Listening');
});

test('Enter in a card\'s question editor and Escape in a transcript line editor act on that editor only', async ({
  host,
  standin,
  page,
}) => {
  await hearQuestion(host, page, standin!.url);
  const card = page.getByRole('article', { name: 'Q1' });
  await expect(card).toContainText('Awaiting approval', { timeout: 30_000 });

  // Enter saves the edited question; the card stays, still waiting for approval.
  await card.getByRole('button', { name: 'Edit question' }).click();
  await card.getByRole('textbox', { name: 'Edit question' }).fill('Why did you disagree with your manager?');
  await page.keyboard.press('Enter');
  await expect(card.getByRole('textbox', { name: 'Edit question' })).toHaveCount(0);
  await expect(card).toContainText('Interviewer: Why did you disagree with your manager?');
  await expect(card).toContainText('Awaiting approval');
  expect(await answerRequests(standin!.url)).toBe(0);

  // Escape closes the line editor; the pending card and the window stay.
  const transcript = page.getByRole('group').filter({ hasText: 'Full transcript' });
  await transcript.getByRole('button', { name: /edit transcript/i }).first().click();
  const lineEditor = transcript.getByRole('textbox', { name: 'Edit transcript line' });
  await expect(lineEditor).toBeFocused();
  await page.keyboard.press('Escape');
  await expect(lineEditor).toHaveCount(0);
  await expect(card).toContainText('Awaiting approval');
  expect((await windowsState(host)).copilot.visible).toBe(true);

  // Enter on an unchanged line closes its editor at once; it approves nothing.
  await transcript.getByRole('button', { name: /edit transcript/i }).first().click();
  await expect(lineEditor).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(lineEditor).toHaveCount(0);
  await expect(card).toContainText('Awaiting approval');
  expect(await answerRequests(standin!.url)).toBe(0);
});

test('the transcript follows the newest line once it is taller than its box', async ({ host, standin, page }) => {
  await signUp(host);
  const started = await host.invoke('start_session', { mode: 'live' });
  expect(started.ok).toBe(true);
  const sessionId = (started.value as { id: string }).id;
  // Forty stored lines, as after a long stretch of the interview.
  const rows = Array.from({ length: 40 }, (_, i) => {
    const n = i + 1;
    return `('line-${n}', '${sessionId}', 'systemAudio', ${n * 2000}, ${n * 2000 + 1500}, 'Transcript line ${n}', 0.9, ${Date.now()})`;
  });
  await run('sqlite3', [
    '-cmd',
    '.timeout 5000',
    join(host.dataDir, 'orvane.db'),
    `INSERT INTO transcript_segments (id, session_id, source, start_ms, end_ms, text, confidence, created_at_ms) VALUES ${rows.join(', ')};`,
  ]);

  await openCopilot(host, page);
  const transcript = page.getByRole('group').filter({ hasText: 'Full transcript' });
  await expect(transcript.getByText('Transcript line 1', { exact: true })).toBeAttached();
  await expect(transcript.getByText('Transcript line 40', { exact: true })).toBeInViewport();
  await expect(transcript.getByText('Transcript line 1', { exact: true })).not.toBeInViewport();
});

test('the window keys open panels, size the text, hide the transcript and hide the window', async ({
  host,
  page,
}) => {
  await openCopilot(host, page);
  const panel = page.locator('.copilot-panel');
  await expect(panel).toHaveCSS('font-size', '13px');

  await page.keyboard.press('Control+,');
  await expect(page.getByRole('region', { name: 'Overlay' })).toBeVisible();
  await page.keyboard.press('Control+i');
  await expect(page.getByRole('region', { name: 'Tailor answers' })).toBeVisible();
  await expect(page.getByRole('region', { name: 'Overlay' })).toHaveCount(0);

  // Escape closes the panel first, and only then hides the window.
  await page.keyboard.press('Escape');
  await expect(page.getByRole('region', { name: 'Tailor answers' })).toHaveCount(0);
  expect((await windowsState(host)).copilot.visible).toBe(true);

  await page.keyboard.press('Control+=');
  await expect(panel).toHaveCSS('font-size', '13.65px');
  await expect.poll(async () => (await settings(host)).copilot.fontScale).toBeCloseTo(1.05);
  for (let i = 0; i < 12; i++) await page.keyboard.press('Control+=');
  await expect.poll(async () => (await settings(host)).copilot.fontScale).toBeCloseTo(1.5);
  await expect(panel).toHaveCSS('font-size', '19.5px');

  await page.keyboard.press('Control+t');
  await expect.poll(async () => (await settings(host)).copilot.showTranscript).toBe(false);

  // "/" goes to the question field; Escape there leaves the field before it hides anything.
  await page.keyboard.press('/');
  await expect(page.getByRole('textbox', { name: 'Ask a question' })).toBeFocused();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('textbox', { name: 'Ask a question' })).not.toBeFocused();
  expect((await windowsState(host)).copilot.visible).toBe(true);

  await page.keyboard.press('Escape');
  await expect.poll(async () => (await windowsState(host)).copilot.visible).toBe(false);
  expect((await windowsState(host)).main.visible).toBe(true);
});

test('the header buttons hide and show the main window, hide the copilot and close it', async ({ host, page }) => {
  await openCopilot(host, page);
  await page.getByRole('button', { name: 'Hide main window' }).click();
  await expect.poll(async () => (await windowsState(host)).main.visible).toBe(false);
  await expect(page.getByRole('button', { name: 'Show Orvane' })).toBeVisible();
  await page.getByRole('button', { name: 'Show main window' }).click();
  await expect.poll(async () => (await windowsState(host)).main.visible).toBe(true);

  await page.getByRole('button', { name: 'Hide Copilot (keep session running)' }).click();
  await expect.poll(async () => (await windowsState(host)).copilot.visible).toBe(false);

  // Closing with the main window hidden brings the main window back.
  await host.invoke('show_copilot');
  await host.invoke('hide_main');
  await expect(page.getByRole('button', { name: 'Show main window' })).toBeVisible();
  await page.getByRole('button', { name: 'Close Copilot window' }).click();
  await expect.poll(async () => windowsState(host)).toMatchObject({ copilot: { visible: false }, main: { visible: true } });
});

test('the overlay and instructions panels save what they change', async ({ host, page }) => {
  await openCopilot(host, page);
  const panelBox = page.locator('.copilot-panel');

  await page.getByRole('button', { name: 'Overlay and theme' }).click();
  const overlay = page.getByRole('region', { name: 'Overlay' });
  await overlay.getByRole('checkbox', { name: /Compact answers/ }).click();
  await overlay.getByRole('checkbox', { name: /Click-through/ }).click();
  await expect(overlay.getByRole('checkbox', { name: /Click-through/ })).toBeChecked();
  await expect.poll(async () => (await settings(host)).copilot).toMatchObject({ compact: true, clickThrough: true });
  await expect.poll(async () => (await windowsState(host)).copilot).toMatchObject({ clickThrough: true });
  await expect(overlay).toContainText('Clicks go to the window behind. Turn off with Ctrl+Shift+K.');

  // The slider previews while it moves and saves when the key is let go.
  const opacity = overlay.getByRole('slider', { name: 'Panel opacity' });
  await opacity.focus();
  await opacity.press('ArrowLeft');
  await expect(overlay).toContainText('94%');
  await expect.poll(async () => (await settings(host)).copilot.opacity).toBeCloseTo(0.94);
  await expect(panelBox).toHaveCSS('--panel-alpha', '94%');

  await page.getByRole('switch', { name: 'Auto-answer' }).click();
  await expect(page.getByRole('switch', { name: 'Auto-answer' })).toHaveText('Auto-answer On');
  await expect(overlay.getByRole('checkbox', { name: /Auto-answer detected questions/ })).toBeChecked();

  await page.getByRole('button', { name: 'Custom instructions' }).click();
  const tailor = page.getByRole('region', { name: 'Tailor answers' });
  await expect(tailor.getByRole('button', { name: 'Save instructions' })).toBeDisabled();
  await tailor.getByRole('textbox').fill('Keep it under a minute.');
  await expect(tailor).toContainText('23 / 1500');
  await tailor.getByRole('combobox', { name: 'Answer style' }).selectOption('star');
  await tailor.getByRole('button', { name: 'Save instructions' }).click();
  await expect(tailor).toHaveCount(0);
  expect(await settings(host)).toMatchObject({ customInstructions: 'Keep it under a minute.', answerStyle: 'star' });

  await page.getByRole('button', { name: 'Keyboard shortcuts' }).click();
  const keys = page.getByRole('region', { name: 'Keyboard shortcuts' });
  await expect(keys.getByRole('term').first()).toHaveText('Ctrl+Shift+Enter');
  await keys.getByRole('button', { name: 'Close' }).click();
  await expect(keys).toHaveCount(0);
});

test('approving a detected question shows its answer on a card', async ({ host, standin, page }) => {
  await hearQuestion(host, page, standin!.url);
  const pending = page.getByRole('article', { name: 'Q1' });
  await expect(pending).toContainText('Awaiting approval', { timeout: 30_000 });
  await page.keyboard.press('Enter');

  const card = page.getByRole('article', { name: 'Q1' });
  await expect(card).toContainText('Answer ready', { timeout: 30_000 });
  await expect(card.getByRole('region', { name: 'Orvane answer' })).toBeVisible();
  await expect(card.getByRole('button', { name: 'Regenerate answer' })).toBeEnabled();

  // Regenerating keeps the card where it is, under the same number.
  await page.keyboard.press('Control+r');
  await expect.poll(() => answerRequests(standin!.url)).toBe(2);
  await expect(card).toContainText('Answer ready', { timeout: 30_000 });
  await expect(page.getByRole('article')).toHaveCount(1);

  await page.keyboard.press('Control+Shift+C');
  await expect(page.getByRole('status').filter({ hasText: 'Answer copied' })).toBeVisible();
  await card.getByRole('button', { name: 'Collapse answer' }).click();
  await expect(card.getByRole('button', { name: 'Expand answer' })).toBeVisible();
  await expect(card.locator('.answer-text')).toHaveCount(0);
});

test('with auto-answer on a detected question is answered without approval', async ({ host, standin, page }) => {
  await signUp(host);
  const current = await settings(host);
  await host.invoke('update_settings', {
    settings: { ...current, copilot: { ...current.copilot, autoAnswerEnabled: true } },
  });
  await queueTranscripts(standin!.url, [QUESTION]);
  await host.invoke('show_copilot');
  await page.goto(host.pageUrl('copilot'));
  await expect(page.getByRole('switch', { name: 'Auto-answer' })).toHaveText('Auto-answer On');
  await page.getByRole('button', { name: 'Start listening' }).click();
  await speak('Tell me about a time you disagreed with your manager.');

  const card = page.getByRole('article', { name: 'Q1' });
  await expect(card).toContainText('Answer ready', { timeout: 30_000 });
  await expect(page.getByText('Awaiting approval')).toHaveCount(0);
});

test('a typed question without an account fails on its card with the sign-in message', async ({ host, page }) => {
  await openCopilot(host, page);
  await page.getByRole('textbox', { name: 'Ask a question' }).fill('Why this company?');
  await page.getByRole('button', { name: 'Get answer' }).click();

  const card = page.getByRole('article', { name: 'Q1' });
  await expect(card).toContainText('Generation failed');
  await expect(card).toContainText('Sign in to Orvane to get answers.');
  await expect(card.getByRole('button', { name: 'Retry' })).toBeVisible();
  await expect(page.getByRole('textbox', { name: 'Ask a question' })).toHaveValue('');
});

test('a screen question is analysed into an answer card, and a second scan of the same screen costs no request', async ({
  host,
  standin,
  page,
}) => {
  await signUp(host);
  await openCopilot(host, page);
  await page.getByRole('button', { name: 'Scan screen question' }).click();
  const card = page.getByRole('article', { name: 'Q1' });
  await expect(card).toContainText('Answer ready', { timeout: 30_000 });
  await expect(card).toContainText('Interviewer: Solve the problem shown on the screen');

  await page.keyboard.press('Alt+s');
  await expect(page.getByRole('article', { name: 'Q2' })).toContainText('Answer ready', { timeout: 30_000 });
  const res = await fetch(`${standin!.url}/dev/requests`);
  const screens = ((await res.json()) as { path: string }[]).filter((r) => r.path === '/api/live/screen');
  expect(screens).toHaveLength(1);
});
