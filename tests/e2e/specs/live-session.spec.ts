import { expect, signUpThroughPage, test } from './fixtures';
import { speak } from './speech';

// A live session from the live page to the history page, against the stand-in service and the
// test desktop's PulseAudio, whose default output is the virtual speaker the session listens to.
test.use({ useStandin: true, skipSignIn: false });

const HEARD = 'Tell me about a project you led.';

test.afterEach(async ({ host }) => {
  // The Secret Service outlives this host; leave no sign-in behind for the next test.
  await host.invoke('end_session');
  await host.invoke('account_sign_out');
});

test('a live session started from the live page is paused, resumed, ended, read back and deleted', async ({
  host,
  standin,
  page,
}) => {
  await fetch(`${standin!.url}/dev/transcripts`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ texts: [HEARD] }),
  });
  await page.goto(host.pageUrl('main'));
  await signUpThroughPage(page);

  await page.getByRole('button', { name: 'Live Interview Copilot' }).click();
  await expect(page.getByRole('heading', { name: 'Live Copilot' })).toBeVisible();
  await expect(page.getByRole('combobox', { name: 'Interviewing for' })).toHaveText('No specific job');
  await page.getByRole('button', { name: 'Start copilot' }).click();

  const card = page.getByRole('region', { name: 'Running session' });
  await expect(card.getByText('Listening · Active')).toBeVisible();
  await expect(card.getByRole('listitem', { name: 'System audio: Recording' })).toBeVisible();

  await speak('Tell me about a project you led last year.');

  await card.getByRole('button', { name: 'Pause' }).click();
  await expect(card.getByText('Listening · Paused')).toBeVisible();
  const pausedAt = await card.locator('.session-timer').textContent();
  await card.getByRole('button', { name: 'Resume' }).click();
  await expect(card.getByText('Listening · Active')).toBeVisible();
  expect(pausedAt).toMatch(/^\d\d:\d\d$/);

  await card.getByRole('button', { name: 'End' }).click();
  await expect(page.getByText(/^Last session ended after \d\d:\d\d\./)).toBeVisible();
  await expect(page.getByRole('button', { name: 'Start copilot' })).toBeEnabled();

  await page.getByRole('button', { name: 'Recent Activity' }).click();
  await expect(page.getByRole('heading', { name: 'Interview Sessions' })).toBeVisible();
  const sessions = page.getByRole('list', { name: 'Sessions' });
  const row = sessions.getByRole('listitem');
  await expect(row).toHaveCount(1);
  await expect(row.locator('.session-line')).toHaveText(/^Live · \d\d:\d\d · 1 lines$/);

  await row.getByRole('button', { name: /Live/ }).click();
  const detail = page.getByRole('region', { name: 'Session transcript' });
  await expect(detail.getByRole('listitem')).toHaveText(/^\d\d:\d\dSystem/);
  await expect(detail.getByRole('button', { name: /edit transcript/i })).toHaveText(HEARD);

  let asked = '';
  page.once('dialog', (dialog) => {
    asked = dialog.message();
    void dialog.dismiss();
  });
  await row.getByRole('button', { name: 'Delete session' }).click();
  expect(asked).toBe('Delete this session and its transcript from this PC? This cannot be undone.');
  await expect(row).toHaveCount(1);

  page.once('dialog', (dialog) => void dialog.accept());
  await row.getByRole('button', { name: 'Delete session' }).click();
  await expect(page.getByText('No sessions yet')).toBeVisible();
  await expect(page.getByText('Select a session to read its transcript.')).toHaveCount(0);
  expect((await host.invoke('list_sessions')).value).toEqual([]);
});
