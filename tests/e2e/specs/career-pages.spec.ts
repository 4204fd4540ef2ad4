import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { expect, test } from './fixtures';

// The dashboard, support and resume pages against the browser host and the stand-in service.
test.use({ useStandin: true });

const NAME = '<b>Ada</b> Lovelace';

test.beforeEach(async ({ host }) => {
  const signedUp = await host.invoke('account_register', {
    name: NAME,
    email: 'ada@example.com',
    password: 'analytical1',
    acceptTerms: true,
  });
  expect(signedUp.ok, JSON.stringify(signedUp)).toBe(true);
});

test.afterEach(async ({ host }) => {
  await host.invoke('end_session');
  // The Secret Service outlives this host; leave no sign-in behind for the next test.
  await host.invoke('account_sign_out');
});

test("the dashboard greets with the service's name as plain text and lists recent sessions", async ({ host, page }) => {
  expect((await host.invoke('start_session', { mode: 'live' })).ok).toBe(true);
  expect((await host.invoke('end_session')).ok).toBe(true);

  await page.goto(host.pageUrl('main'));
  await expect(page.getByRole('heading', { name: 'Prepare smarter. Practice confidently. Perform better.' })).toBeVisible();
  await expect(page.getByText(/^Good (morning|afternoon|evening), <b>Ada<\/b> · Orvane — Your AI Career Companion$/)).toBeVisible();
  await expect(page.locator('.overview-page b')).toHaveCount(0);

  const recent = page.getByRole('region', { name: 'Recent sessions' });
  await expect(recent.getByRole('listitem')).toHaveCount(1);
  await expect(recent.getByRole('listitem')).toContainText(/Live · 00:\d\d · 0 lines/);
  // Signed in with nothing else prepared: one of four done.
  await expect(page.getByRole('region', { name: 'Get ready' })).toContainText('1 of 4 done');

  await recent.getByRole('button', { name: 'View all' }).click();
  await expect(page.getByRole('heading', { name: 'Interview Sessions' })).toBeVisible();
});

test('a fact added on the resume page is listed as added by you, its text as typed', async ({ host, page }) => {
  await page.goto(host.pageUrl('main'));
  await page.getByRole('navigation', { name: 'Main navigation' }).getByRole('button', { name: 'Resume Intelligence' }).click();
  await expect(page.getByText('No resume imported yet (PDF, DOCX or TXT).')).toBeVisible();
  const facts = page.getByRole('region', { name: 'Facts about you' });
  await expect(facts).toContainText('Import your resume and extract facts, or add your own below.');

  const fact = 'Cut <em>report</em> time from 2 days to 2 hours';
  await facts.getByRole('textbox', { name: 'New fact' }).fill(fact);
  await facts.getByRole('textbox', { name: 'New fact' }).press('Enter');
  await expect(facts.getByRole('heading')).toHaveText('Facts about you (1)');
  await expect(facts.getByRole('button', { name: fact })).toBeVisible();
  await expect(facts.locator('.kind-label')).toHaveText('Added by you');
  await expect(facts.locator('em')).toHaveCount(0);
  await expect(facts.getByRole('textbox', { name: 'New fact' })).toHaveValue('');
});

test('support shows help articles and sends a question, showing the reply as text', async ({ host, page }) => {
  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'Support & Help' }).click();
  const articles = page.getByRole('region', { name: 'Help articles' });
  await expect(articles.locator('summary')).toHaveCount(3);
  await articles.getByText('Setting up audio').click();
  await expect(articles.getByText(/Pick the speaker the interview plays through/)).toBeVisible();

  const question = '<i>mic</i> not heard';
  await page.getByRole('textbox', { name: 'Your question' }).fill(question);
  await page.getByRole('button', { name: 'Send to the Orvane team' }).click();
  await expect(page.getByLabel('Reply')).toHaveText(`Thanks, the Orvane team received your message: "${question}".`);
  await expect(page.locator('.support-page i')).toHaveCount(0);
});

test('a resume is imported, analysed, improved into a new version and exported', async ({ host, page }) => {
  const dir = mkdtempSync(join(tmpdir(), 'orvane-resume-'));
  try {
    const cv = join(dir, 'jane-doe.txt');
    writeFileSync(
      cv,
      'Jane Doe\nData Analyst\nLed the team that rebuilt reporting.\nBuilt dashboards used by 40 people daily.\n',
    );
    await host.queueDialogs([cv]);
    await page.goto(host.pageUrl('main'));
    await page.getByRole('button', { name: 'Resume Intelligence' }).first().click();
    await page.getByRole('button', { name: 'Import resume' }).click();
    const history = page.getByRole('region', { name: 'Resume Version History' });
    await expect(history).toContainText('Imported (jane-doe.txt)');
    await expect(page.getByRole('heading', { name: 'jane-doe.txt' })).toBeVisible();
    expect((await host.askedDialogs())[0]).toMatchObject({
      kind: 'open',
      filters: [{ name: 'Resume', extensions: ['pdf', 'docx', 'txt', 'md'] }],
    });

    await page.getByRole('button', { name: 'Analyze & Improve Resume' }).click();
    const assessment = page.getByRole('region', { name: 'Quality & Impact Assessment' });
    // The service's summary carries markup: it must read as characters.
    await expect(assessment.getByText(/with <b>clear<\/b> structure\. <img src=x onerror=alert\(1\)>/)).toBeVisible();
    await expect(page.locator('.resume-page img, .resume-page b')).toHaveCount(0);
    const bullets = page.getByRole('region', { name: 'Experience Bullet Improvements' });
    await bullets.getByRole('checkbox', { name: 'Approve edit' }).first().check();
    await bullets.getByRole('button', { name: 'Apply approved edits to resume' }).click();
    await expect(history.getByText(/^Approved Edits \(1 bullets\)$/)).toBeVisible();
    await expect(history.getByRole('button', { name: 'Restore version' })).toHaveCount(1);

    const out = join(dir, 'improved-jane-doe-orvane.pdf');
    await host.queueDialogs([out]);
    await page.getByRole('button', { name: 'Export resume' }).click();
    await page.getByRole('button', { name: 'Save PDF' }).click();
    const notice = page.getByText(/^Saved PDF \(\d+ KB\)$/);
    await expect(notice).toBeVisible();
    const kb = Number((await notice.textContent())!.match(/\((\d+) KB\)/)![1]);
    expect(kb).toBe(Math.max(1, Math.round(statSync(out).size / 1024)));
    // Applying the edits stored the improved text as the resume, so the export is named after it.
    expect((await host.askedDialogs())[1]).toMatchObject({ kind: 'save', defaultName: 'improved-jane-doe-orvane.pdf' });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('Career DNA saves target roles and the insights page reflects the profile', async ({ host, page }) => {
  await page.goto(host.pageUrl('main'));
  const nav = page.getByRole('navigation', { name: 'Main navigation' });
  await nav.getByRole('button', { name: 'Career DNA' }).click();
  await expect(page.getByRole('heading', { name: 'Career DNA' })).toBeVisible();
  await page.getByLabel('Full name').fill('Ada Lovelace');
  await page.getByLabel('Technical skills (comma-separated)').fill('SQL, Python');
  const role = page.getByRole('textbox', { name: 'Target role' });
  await role.fill('  Data   Analyst ');
  await role.press('Enter');
  await role.fill('data analyst');
  await role.press('Enter');
  await expect(page.getByRole('button', { name: /^Remove / })).toHaveCount(1);
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await expect(page.getByText('Career DNA saved')).toBeVisible();

  await nav.getByRole('button', { name: 'Career Insights' }).click();
  const summary = page.getByRole('definition').first();
  await expect(page.getByRole('heading', { name: 'Career Insights' })).toBeVisible();
  await expect(summary).toHaveText(/^\d+\/100$/);
  await expect(page.getByLabel('Summary')).toContainText('Resume score—');
  await expect(page.getByLabel('Interview practice')).toContainText('Skills on profile2');
});
