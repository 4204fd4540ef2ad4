import { expect, signUp, test } from './fixtures';
import { bodiesSent } from './rehearsalHelpers';

// The technical assistants against the stand-in: each tab asks its path and shows the answer.
test.use({ useStandin: true });

test.afterEach(async ({ host }) => {
  await host.invoke('account_sign_out');
});

const cases = [
  {
    entry: 'Coding Assistant',
    prompt: /Paste the coding problem statement/,
    button: 'Generate Solution & Complexity Breakdown',
    path: '/api/career/assistants/coding',
    body: { problemStatement: 'Merge k sorted linked lists', language: 'TypeScript' },
    heading: 'Problem Breakdown',
  },
  {
    entry: 'SQL Assistant',
    prompt: /Describe the SQL question/,
    button: 'Generate SQL Query & Indexing Plan',
    path: '/api/career/assistants/sql',
    body: { question: 'Merge k sorted linked lists', dialect: 'PostgreSQL' },
    heading: 'Query Walkthrough',
  },
  {
    entry: 'System Design Assistant',
    prompt: /Design a real-time notification system/,
    button: 'Generate Complete System Design Blueprint',
    path: '/api/career/assistants/system-design',
    body: { prompt: 'Merge k sorted linked lists', scaleLevel: 'High-Growth (10M+ DAU)' },
    heading: 'High-Level Architecture Diagram',
  },
];

test('each technical assistant answers from its own entry', async ({ host, standin, page }) => {
  await signUp(host);
  await page.goto(host.pageUrl('main'));
  for (const c of cases) {
    await page.getByRole('button', { name: c.entry }).click();
    await page.getByPlaceholder(c.prompt).fill(c.body[Object.keys(c.body)[0] as keyof typeof c.body] as string);
    await page.getByRole('button', { name: c.button }).click();
    await expect(page.getByRole('heading', { name: c.heading })).toBeVisible();
    expect(await bodiesSent(standin!, c.path)).toEqual([c.body]);
  }
  // Moving between the entries keeps each tab's answer while the page stays open.
  await page.getByRole('button', { name: 'Coding Assistant' }).click();
  await expect(page.getByRole('heading', { name: 'Problem Breakdown' })).toBeVisible();
});
