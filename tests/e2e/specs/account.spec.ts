import { hostname } from 'node:os';
import { expect, test } from './fixtures';
import type { Page } from '@playwright/test';

// A signed-out first run against the stand-in service: the welcome screen and its sign-in form.
test.use({ useStandin: true, skipSignIn: false });

async function standinPost(url: string, path: string, body: unknown) {
  const res = await fetch(`${url}${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  expect(res.ok, `${path} answered ${res.status}`).toBe(true);
  return res.json();
}

const welcomeHeading = (page: Page) => page.getByRole('heading', { name: 'Walk into every interview prepared.' });
const shellNavigation = (page: Page) => page.getByRole('navigation', { name: 'Main navigation' });

test.afterEach(async ({ host }) => {
  // The Secret Service outlives this host; leave no sign-in behind for the next test.
  await host.invoke('account_sign_out');
});

test('signing up on the welcome screen lands in the shell, and signing out returns to it', async ({ host, page }) => {
  await page.goto(host.pageUrl('main'));
  await expect(welcomeHeading(page)).toBeVisible();
  await expect(page.getByRole('tab', { name: 'Create account' })).toHaveAttribute('aria-selected', 'true');

  await page.getByRole('textbox', { name: 'Name' }).fill('Ada Lovelace');
  await page.getByRole('textbox', { name: 'Email' }).fill('ada@example.com');
  await page.getByLabel('Password').fill('analytical1');
  const create = page.getByRole('button', { name: 'Create account', exact: true });
  await expect(create).toBeDisabled();
  await page.getByRole('checkbox').check();
  await create.click();

  await expect(shellNavigation(page)).toBeVisible();
  await page.getByRole('button', { name: 'Account & Profile' }).click();
  await expect(page.locator('.account-name')).toHaveText('Ada Lovelace');
  await expect(page.locator('.account-card .muted')).toHaveText(`ada@example.com · Orvane on ${hostname()}`);

  page.once('dialog', (dialog) => dialog.accept());
  await page.getByRole('button', { name: 'Sign out' }).click();
  await expect(welcomeHeading(page)).toBeVisible();
  expect((await host.invoke('account_status')).value).toEqual({ signedIn: false });
});

test("a wrong password shows the service's sentence under the form", async ({ host, standin, page }) => {
  await standinPost(standin!.url, '/api/desktop/auth/register', {
    name: 'Ada Lovelace',
    email: 'ada@example.com',
    password: 'analytical1',
    deviceName: 'another PC',
    acceptTerms: true,
  });
  await page.goto(host.pageUrl('main'));
  await page.getByRole('tab', { name: 'Sign in' }).click();
  await page.getByRole('textbox', { name: 'Email' }).fill('ada@example.com');
  await page.getByLabel('Password').fill('difference2');
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();

  await expect(page.locator('.sign-in .form-error')).toHaveText('Wrong email or password.');
  await expect(welcomeHeading(page)).toBeVisible();
  expect((await host.invoke('account_status')).value).toEqual({ signedIn: false });
});

test.describe('browser link', () => {
  test.beforeEach(async ({ standin }) => {
    // The shortest wait the app allows between polls (2 s), so the outcome shows quickly.
    await standinPost(standin!.url, '/dev/link-timing', { interval: 1 });
  });

  async function startLink(page: Page, pageUrl: string) {
    await page.goto(pageUrl);
    await page.getByRole('button', { name: 'Continue with Google' }).click();
    await expect(page.getByText('Waiting for you to approve…')).toBeVisible();
    return (await page.getByLabel('Sign-in code').textContent())!;
  }

  test('approved on the website ends signed in', async ({ host, standin, page }) => {
    const userCode = await startLink(page, host.pageUrl('main'));
    expect(userCode).toMatch(/^ORV-\d{4}$/);
    await standinPost(standin!.url, '/dev/link', { userCode, outcome: 'approve' });

    await expect(shellNavigation(page)).toBeVisible({ timeout: 15_000 });
    await page.getByRole('button', { name: 'Account & Profile' }).click();
    await expect(page.locator('.account-name')).toHaveText('Link User');
  });

  test('denied on the website says so and keeps the form', async ({ host, standin, page }) => {
    const userCode = await startLink(page, host.pageUrl('main'));
    await standinPost(standin!.url, '/dev/link', { userCode, outcome: 'deny' });

    await expect(page.locator('.sign-in .form-error')).toHaveText('Sign-in was denied on the website.', {
      timeout: 15_000,
    });
    await expect(page.getByRole('button', { name: 'Continue with Google' })).toBeVisible();
    await expect(welcomeHeading(page)).toBeVisible();
  });
});
