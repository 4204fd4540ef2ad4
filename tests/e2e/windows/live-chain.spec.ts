import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, signUpThroughPage, test } from '../specs/fixtures';
import { speak } from '../specs/speech';

// The Windows host under Wine, its pages in Chromium, the Linux stand-in service behind it. Wine has
// no loopback capture, so the host hears system audio through the virtual speaker's monitor, which
// Wine lists as an input device.
test.use({
  useStandin: true,
  skipSignIn: false,
  hostArgs: ['--system-audio-input', 'Monitor of VirtualSpeaker'],
});

const QUESTION = 'So tell me about a time you disagreed with your manager.';

test('signed up and set up in the browser, a live session is heard through Wine, answered, ended and read back', async ({
  host,
  standin,
  page,
  browser,
}) => {
  await fetch(`${standin!.url}/dev/transcripts`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ texts: [QUESTION] }),
  });
  const reportsWindows = await fetch(`${host.origin}/ipc/platform?token=${host.token}`);
  expect(await reportsWindows.json()).toEqual({ platform: 'windows' });

  // Sign-up; the token goes to the Windows Credential Manager.
  await page.goto(host.pageUrl('main'));
  await signUpThroughPage(page);

  // Settings saved through the Windows file layer.
  await page.getByRole('button', { name: 'AI Settings' }).click();
  await page.getByLabel('Theme').selectOption('dark');
  await page.getByRole('button', { name: 'Save changes' }).click();
  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();
  expect(JSON.parse(readFileSync(join(host.dataDir, 'settings.json'), 'utf8')).theme).toBe('dark');

  // Auto-answer on, from the copilot window's switch.
  await host.invoke('show_copilot');
  const copilot = await (await browser.newContext()).newPage();
  await copilot.goto(host.pageUrl('copilot'));
  const autoAnswer = copilot.getByRole('switch', { name: 'Auto-answer' });
  await expect(autoAnswer).toHaveText('Auto-answer Off');
  await autoAnswer.click();
  await expect(autoAnswer).toHaveText('Auto-answer On');

  // The live session: started on the live page, heard by WASAPI capture under Wine.
  await page.getByRole('button', { name: 'Live Interview Copilot' }).click();
  await page.getByRole('button', { name: 'Start copilot' }).click();
  const running = page.getByRole('region', { name: 'Running session' });
  await expect(running.getByText('Listening · Active')).toBeVisible();
  await expect(running.getByRole('listitem', { name: 'System audio: Recording' })).toBeVisible();
  await speak('Tell me about a time you disagreed with your manager.');

  const card = copilot.getByRole('article', { name: 'Q1' });
  await expect(card).toContainText(`Interviewer: ${QUESTION}`, { timeout: 60_000 });
  await expect(card).toContainText('Answer ready', { timeout: 60_000 });
  await expect(card.getByRole('region', { name: 'Orvane answer' })).toBeVisible();
  await expect(copilot.getByRole('group').filter({ hasText: 'Full transcript' })).toContainText(QUESTION);

  await running.getByRole('button', { name: 'End' }).click();
  await expect(page.getByText(/^Last session ended after \d\d:\d\d\./)).toBeVisible();

  // History reads the session back from the Windows build's database.
  await page.getByRole('button', { name: 'Recent Activity' }).click();
  const row = page.getByRole('list', { name: 'Sessions' }).getByRole('listitem');
  await expect(row).toHaveCount(1);
  await row.getByRole('button', { name: /Live/ }).click();
  const detail = page.getByRole('region', { name: 'Session transcript' });
  await expect(detail.getByRole('button', { name: /edit transcript/i })).toHaveText(QUESTION);

  await host.invoke('account_sign_out');
});
