import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, signUp, test } from './fixtures';
import { standinRequests } from './careerHelpers';

// The job page against the stand-in: openings found, a target job saved, made the live copilot
// job and matched against the resume.
test.use({ useStandin: true });

test.afterEach(async ({ host }) => {
  // The Secret Service outlives this host; leave no sign-in behind for the next test.
  await host.invoke('account_sign_out');
});

const DESCRIPTION =
  'Run the payments platform: Java services on AWS, Kafka pipelines, on-call rotation and design reviews.';

test('a job is saved, set as the live copilot job and matched', async ({ host, standin, page }) => {
  await signUp(host);
  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'Job Discovery & Match' }).click();
  await expect(page.getByRole('heading', { name: 'Opportunities & Job Match' })).toBeVisible();

  // The page searches as it opens, and again for another location.
  await page.getByRole('combobox', { name: 'Location Filter' }).selectOption({ label: 'UAE (Dubai)' });
  await expect
    .poll(async () => (await standinRequests(standin!)).filter((r) => r.path === '/api/career/opportunities').map((r) => r.query))
    .toEqual(['q=Software+Engineer&region=india&location=Bengaluru', 'q=Software+Engineer&region=global&location=Dubai']);

  await page.getByRole('tab', { name: 'Job Match Analyzer' }).click();
  await page.getByRole('button', { name: 'Add job' }).click();
  await page.getByLabel('Job title').fill('Platform Engineer');
  await page.getByLabel('Company').fill('Acme');
  await page.getByLabel('Job description').fill(DESCRIPTION);
  await page.getByRole('button', { name: 'Save context' }).click();
  await expect(page.getByRole('list', { name: 'Target jobs' }).getByRole('button', { name: /Platform Engineer/ })).toBeVisible();
  const jobs = (await host.invoke('list_jobs')).value as { id: string; title: string }[];
  expect(jobs.map((j) => j.title)).toEqual(['Platform Engineer']);

  await page.getByRole('button', { name: 'Set as Live Copilot Job' }).click();
  await expect(page.getByRole('button', { name: 'Current Live Copilot Job' })).toBeVisible();
  const settings = JSON.parse(readFileSync(join(host.dataDir, 'settings.json'), 'utf8'));
  expect(settings.copilot.jobId).toBe(jobs[0].id);

  await page.getByRole('button', { name: 'Analyze match' }).click();
  const analysis = page.getByRole('region', { name: 'Match analysis' });
  await expect(analysis.getByRole('heading', { name: 'Interview Difficulty' })).toBeVisible();
  const analyses = (await standinRequests(standin!)).filter((r) => r.path === '/api/career/jobs/analyze');
  expect(analyses.map((r) => r.body)).toEqual([
    { jobTitle: 'Platform Engineer', company: 'Acme', jobDescription: DESCRIPTION },
  ]);
  const stored = (await host.invoke('get_career_store', { key: 'career:job_matches' })).value as Record<string, unknown>;
  expect(Object.keys(stored)).toEqual([jobs[0].id]);

  // The analysis is found again by job id after the page is reopened.
  await page.getByRole('button', { name: 'Knowledge Base' }).click();
  await page.getByRole('button', { name: 'Job Discovery & Match' }).click();
  await page.getByRole('tab', { name: 'Job Match Analyzer' }).click();
  await page.getByRole('list', { name: 'Target jobs' }).getByRole('button', { name: /Platform Engineer/ }).click();
  await expect(page.getByRole('region', { name: 'Match analysis' })).toBeVisible();
});

test('a job description is filled from a file chosen in the open dialog', async ({ host, page }) => {
  const file = join(host.home, 'Platform Engineer.MD');
  writeFileSync(file, `# Platform Engineer\r\n\r\n\r\n${DESCRIPTION}\t\tApply   by Friday.\r\n`);
  await host.queueDialogs([file, null]);

  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'Job Discovery & Match' }).click();
  await page.getByRole('tab', { name: 'Job Match Analyzer' }).click();
  await page.getByRole('button', { name: 'Add job' }).click();
  const description = page.getByLabel('Job description');
  await page.getByRole('button', { name: 'From file' }).click();
  await expect(description).toHaveValue(`# Platform Engineer\n\n${DESCRIPTION} Apply by Friday.`);
  await expect(page.getByRole('button', { name: 'Analyze match' })).toBeEnabled();

  // A cancelled dialog leaves the description as it was.
  await page.getByRole('button', { name: 'From file' }).click();
  await expect.poll(async () => (await host.askedDialogs()).length).toBe(2);
  await expect(description).toHaveValue(`# Platform Engineer\n\n${DESCRIPTION} Apply by Friday.`);
  expect((await host.askedDialogs())[0]).toMatchObject({
    kind: 'open',
    filters: [{ name: 'Job description', extensions: ['pdf', 'docx', 'txt', 'md'] }],
  });
});
