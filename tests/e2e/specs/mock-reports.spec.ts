import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { expect, signUp, test } from './fixtures';
import { bodiesSent } from './rehearsalHelpers';

// Mock interviews and their reports against the stand-in.
test.use({ useStandin: true });

test.afterEach(async ({ host }) => {
  await host.invoke('account_sign_out');
});

test('a mock interview answered once produces a report that opens', async ({ host, standin, page }) => {
  await signUp(host);
  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'AI Mock Interviews' }).click();
  await expect(page.getByText('Mock Interview History (0)')).toBeVisible();
  await page.getByLabel('Target Role Title').fill('Data Engineer');
  await page.getByRole('button', { name: 'Start Voice Mock Interview' }).click();

  await expect(page.getByText('AI Interviewer')).toBeVisible();
  const finish = page.getByRole('button', { name: 'Finish & Generate Report' });
  await expect(finish).toBeDisabled();
  await page.getByLabel('Your answer').fill('I rebuilt the nightly batch as a streaming job.');
  await page.getByRole('button', { name: 'Submit Answer' }).click();
  await expect(page.getByText('AI Interviewer')).toHaveCount(2);
  await finish.click();

  await expect(page.getByRole('heading', { name: 'Interview Performance Reports' })).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Overall Evaluation' })).toBeVisible();
  await expect(page.getByText('Data Engineer', { exact: true }).first()).toBeVisible();
  const [evaluate] = await bodiesSent(standin!, '/api/career/reports/evaluate');
  expect(evaluate).toMatchObject({ role: 'Data Engineer', interviewType: 'technical' });
  expect((evaluate.turns as unknown[]).length).toBe(3);

  const sessions = (await host.invoke('get_career_store', { key: 'career:mock_interviews' })).value as {
    completed: boolean;
    reportId: string;
  }[];
  const reports = (await host.invoke('get_career_store', { key: 'career:reports' })).value as { id: string }[];
  expect(sessions[0].completed).toBe(true);
  expect(sessions[0].reportId).toBe(reports[0].id);

  // The export goes through the save dialog and is written by the backend.
  const dir = mkdtempSync(join(tmpdir(), 'orvane-report-'));
  try {
    const out = join(dir, 'report.md');
    await host.queueDialogs([out]);
    await page.getByRole('button', { name: 'Export Report (.md)' }).click();
    const notice = page.getByText(/^Saved report \(\d+ KB\)$/);
    await expect(notice).toBeVisible();
    const kb = Number((await notice.textContent())!.match(/\((\d+) KB\)/)![1]);
    expect(kb).toBe(Math.max(1, Math.round(statSync(out).size / 1024)));
    expect((await host.askedDialogs())[0]).toMatchObject({
      kind: 'save',
      defaultName: `orvane-performance-report-${reports[0].id}.md`,
      filters: [{ name: 'Markdown', extensions: ['md'] }],
    });
    expect(readFileSync(out, 'utf8').split('\n')[0]).toMatch(/^# Orvane Interview Performance Report — Data Engineer/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a stored report opens on the reports page without metrics it lacks', async ({ host, page }) => {
  const report = {
    id: 'rep-1',
    sessionId: 'mock-1',
    role: 'Site Reliability Engineer',
    company: '',
    interviewType: 'system_design',
    createdAtMs: Date.UTC(2026, 4, 2, 9, 0),
    overallScore: 8,
    overallAssessment: 'Strong on trade-offs.',
    disclaimer: 'For practice only.',
    categoryScores: [{ category: 'Depth', score: 8, rationale: 'Covered failure modes' }],
    strongestAnswers: [],
    weakestAnswers: [],
    improvementRoadmap: [],
  };
  expect((await host.invoke('save_career_store', { key: 'career:reports', value: [report] })).ok).toBe(true);
  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'Performance Reports' }).click();
  await expect(page.getByText('Strong on trade-offs.')).toBeVisible();
  await expect(page.getByText('8/10').first()).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Category-Wise Evaluation' })).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Objective Transcript & Delivery Metrics' })).toHaveCount(0);
});
