import { expect, signUp, test } from './fixtures';
import { bodiesSent } from './rehearsalHelpers';

// The learning roadmap against the stand-in: generated, a topic ticked, the tick kept after reload.
test.use({ useStandin: true });

test.afterEach(async ({ host }) => {
  await host.invoke('account_sign_out');
});

test('a ticked topic stays ticked after a reload', async ({ host, standin, page }) => {
  await signUp(host);
  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'Learning Roadmap' }).click();
  await expect(page.getByText('Build Your Personalized Career Roadmap')).toBeVisible();
  await page.getByLabel('Target Role').fill('Platform Engineer');
  await page.getByRole('button', { name: 'Generate Learning Roadmap' }).click();
  await expect(page.getByRole('button', { name: 'Regenerate Roadmap' })).toBeVisible();
  const [request] = await bodiesSent(standin!, '/api/career/roadmap/generate');
  expect(request).toMatchObject({ targetRole: 'Platform Engineer', weeksAvailable: 4, missingSkills: [] });
  expect(request).not.toHaveProperty('recentReportSummary');

  const toggle = page.getByRole('button', { name: /^Mark .+ complete$/ }).first();
  const label = await toggle.getAttribute('aria-label');
  await toggle.click();
  await expect(page.getByText(/^1\/\d+ \(\d+%\)$/)).toBeVisible();
  await expect
    .poll(async () => ((await host.invoke('get_career_store', { key: 'career:roadmap' })).value as { completedTopicIds: string[] }).completedTopicIds.length)
    .toBe(1);

  await page.reload();
  await page.getByRole('button', { name: 'Learning Roadmap' }).click();
  await expect(page.getByRole('button', { name: label! })).toHaveAttribute('aria-pressed', 'true');
  await expect(page.getByText(/^1\/\d+ \(\d+%\)$/)).toBeVisible();
});
