import { expect, test } from './fixtures';

test.use({ useStandin: true });

test('the update banner announces a newer release and stays dismissed for it', async ({ host, standin, page }) => {
  const res = await fetch(`${standin!.url}/dev/latest`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ version: 'desktop-v0.5.0' }),
  });
  expect(res.ok).toBe(true);

  await page.goto(host.pageUrl('main'));
  const banner = page.getByRole('region', { name: 'Update available' });
  await expect(banner).toContainText('Orvane desktop-v0.5.0 is available.');
  await expect(banner).toContainText('You have 0.4.3.');

  await page.getByRole('button', { name: 'Dismiss update notice' }).click();
  await expect(banner).toBeHidden();
  // Look for the banner only once the reloaded page's own check has come back.
  const checked = page.waitForResponse(
    (r) => r.url().endsWith('/ipc/invoke') && (r.request().postData() ?? '').includes('"check_for_update"'),
  );
  await page.reload();
  expect(await (await checked).json()).toEqual({
    ok: true,
    value: { currentVersion: '0.4.3', latestVersion: 'desktop-v0.5.0' },
  });
  await expect(page.getByRole('navigation', { name: 'Main navigation' })).toBeVisible();
  await expect(banner).toBeHidden();
  expect(await page.evaluate(() => localStorage.getItem('orvane.update.dismissed'))).toBe('desktop-v0.5.0');
});
