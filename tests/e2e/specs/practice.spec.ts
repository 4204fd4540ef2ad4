import { expect, signUp, test } from './fixtures';
import { speak } from './speech';
import { bodiesSent } from './rehearsalHelpers';

// Practice against the stand-in: questions generated for a saved job, one answered by typing and scored.
test.use({ useStandin: true });

test.afterEach(async ({ host }) => {
  await host.invoke('end_session');
  // The Secret Service outlives this host; leave no sign-in behind for the next test.
  await host.invoke('account_sign_out');
});

test('a practice session is created, answered by typing and scored', async ({ host, standin, page }) => {
  await signUp(host);
  expect((await host.invoke('save_job', { title: 'Platform Engineer', company: 'Acme', description: '' })).ok).toBe(true);

  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'Technical Practice' }).click();
  await expect(page.getByText('Your practice sessions will appear here.')).toBeVisible();
  await expect(page.getByRole('combobox', { name: 'Job', exact: true })).toHaveText('Platform Engineer at Acme');
  await page.getByLabel('How many').fill('3');
  await page.getByRole('button', { name: 'Generate questions' }).click();

  await expect(page.getByText(/^Question 1 of 3 · /)).toBeVisible();
  expect(await bodiesSent(standin!, '/api/practice/questions')).toMatchObject([
    { jobTitle: 'Platform Engineer', company: 'Acme', focus: 'mixed', difficulty: 'medium', count: 3 },
  ]);

  const feedback = page.getByRole('button', { name: 'Get feedback' });
  await expect(feedback).toBeDisabled();
  await page.getByLabel('Your answer').fill('I split the monolith behind a queue and cut p99 latency by half.');
  await expect(feedback).toHaveAttribute('title', 'Save your answer first');
  await page.getByRole('button', { name: 'Save answer' }).click();
  await expect(page.getByRole('button', { name: 'Save answer' })).toBeHidden();
  await feedback.click();

  const card = page.getByRole('region', { name: 'Feedback' });
  await expect(card.getByText('/ 10')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Get new feedback' })).toBeVisible();
  expect(await bodiesSent(standin!, '/api/practice/feedback')).toMatchObject([
    { answer: 'I split the monolith behind a queue and cut p99 latency by half.', jobTitle: 'Platform Engineer at Acme' },
  ]);

  await page.getByRole('button', { name: 'All practice' }).click();
  await expect(page.getByText(/· mixed · medium · 1\/3 answered$/)).toBeVisible();
});

test('a spoken answer is recorded from the microphone and kept as the answer', async ({ host, standin, page }) => {
  const SPOKEN = 'I would shard the orders table by customer.';
  await fetch(`${standin!.url}/dev/transcripts`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ texts: [SPOKEN] }),
  });
  await signUp(host);
  expect((await host.invoke('save_job', { title: 'Data Engineer', company: '', description: '' })).ok).toBe(true);

  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'Technical Practice' }).click();
  await page.getByLabel('How many').fill('1');
  await page.getByRole('button', { name: 'Generate questions' }).click();
  await page.getByRole('button', { name: 'Record answer' }).click();

  await expect(page.getByText('Recording from your microphone…')).toBeVisible();
  await expect(page.getByRole('button', { name: 'All practice' })).toBeDisabled();
  await speak('I would shard the orders table by customer.', 'virt_mic_sink');
  await expect(page.getByText(SPOKEN)).toBeVisible({ timeout: 20_000 });

  await page.getByRole('button', { name: 'Stop' }).click();
  await expect(page.getByLabel('Your answer')).toHaveValue(SPOKEN);
  await expect(page.getByRole('button', { name: 'Record again' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Get feedback' })).toBeEnabled();
});
