import { expect, signUp, test } from './fixtures';
import { failNext, standinRequests } from './careerHelpers';

// The application tracker keeps its records on the service (the stand-in here).
test.use({ useStandin: true });

test.afterEach(async ({ host }) => {
  await host.invoke('account_sign_out');
});

test('an application is added, moved, moved back by a failed change, and deleted', async ({ host, standin, page }) => {
  await signUp(host);
  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'Applications' }).click();
  await expect(page.getByText('No applications yet. Add one, or save jobs from Job Discovery.')).toBeVisible();

  await page.getByRole('button', { name: 'Add application' }).click();
  await page.getByLabel('Company').fill(' Acme ');
  await page.getByLabel('Job title').fill('Platform Engineer');
  await page.getByLabel('Job link (optional)').fill('https://jobs.example.com/42');
  await page.getByRole('button', { name: 'Save application' }).click();
  await expect(page.getByText('Application added')).toBeVisible();
  const stage = page.getByRole('combobox', { name: 'Stage for Platform Engineer' });
  await expect(stage).toHaveValue('SAVED');
  await expect(page.getByRole('button', { name: 'Open job link' })).toBeVisible();
  const posted = (await standinRequests(standin!)).filter((r) => r.method === 'POST' && r.path === '/api/career/applications');
  expect(posted.map((r) => r.body)).toEqual([
    { company: 'Acme', jobTitle: 'Platform Engineer', jobUrl: 'https://jobs.example.com/42', notes: '', stage: 'SAVED' },
  ]);

  await stage.selectOption('Interview');
  await expect(page.getByText('Interview · 1')).toBeVisible();
  await expect
    .poll(async () => (await standinRequests(standin!)).filter((r) => r.method === 'PUT').map((r) => (r.body as { stage: string }).stage))
    .toEqual(['INTERVIEW']);

  await failNext(standin!, 'PUT', '/api/career/applications', 500);
  await stage.selectOption('Offer');
  await expect(page.getByRole('alert')).toBeVisible();
  await expect(stage).toHaveValue('INTERVIEW');

  page.once('dialog', (dialog) => void dialog.accept());
  await page.getByRole('button', { name: 'Delete Platform Engineer at Acme' }).click();
  await expect(page.getByText('No applications yet. Add one, or save jobs from Job Discovery.')).toBeVisible();
  const deletes = (await standinRequests(standin!)).filter((r) => r.method === 'DELETE');
  expect(deletes).toHaveLength(1);
});
