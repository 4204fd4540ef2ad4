import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test, withoutSignIn } from './fixtures';

test.describe('AI Settings in the browser host', () => {
  test('a saved change reaches the file and the copilot window', async ({ host, browser }) => {
    const main = await (await withoutSignIn(await browser.newContext())).newPage();
    const copilot = await (await browser.newContext()).newPage();
    const copilotEvents: string[] = [];
    await copilot.exposeFunction('recordEvent', (name: string) => copilotEvents.push(name));
    await copilot.goto(host.pageUrl('copilot'));
    // The copilot page keeps its own store in step; watch the event stream it listens to.
    await copilot.evaluate(({ token }) => {
      const source = new EventSource(`/ipc/events?window=copilot&token=${token}`);
      source.addEventListener('settings-changed', (e) => {
        const theme = JSON.parse((e as MessageEvent).data).theme;
        (window as unknown as { recordEvent: (n: string) => void }).recordEvent(`settings-changed:${theme}`);
      });
    }, { token: host.token });

    await main.goto(host.pageUrl('main'));
    await main.getByRole('button', { name: 'AI Settings' }).click();
    await expect(main.getByRole('heading', { name: 'AI Settings' })).toBeVisible();

    await main.getByLabel('Theme').selectOption('dark');
    await main.getByLabel('Language').fill('DE');
    await expect(main.getByLabel('Language')).toHaveValue('de');
    await main.getByRole('button', { name: 'Save changes' }).click();
    await expect(main.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();

    const onDisk = JSON.parse(readFileSync(join(host.dataDir, 'settings.json'), 'utf8'));
    expect(onDisk.theme).toBe('dark');
    expect(onDisk.transcription.language).toBe('de');
    await expect(main.locator('html')).toHaveClass(/dark/);
    await expect.poll(() => copilotEvents).toContain('settings-changed:dark');
    await expect(copilot.locator('html')).toHaveClass(/dark/);
  });

  test.describe('with a shortcut another app holds', () => {
    test.use({ hostArgs: ['--taken-shortcut', 'Ctrl+Alt+M'] });

    test('a rejected save shows the backend sentence and keeps the edit', async ({ host, page }) => {
      await page.goto(host.pageUrl('main'));
      await page.getByRole('button', { name: 'AI Settings' }).click();
      const field = page.getByLabel('Show / hide main Orvane window');
      await field.fill('Ctrl+Alt+M');
      await page.getByRole('button', { name: 'Save changes' }).click();
      await expect(page.locator('.error-banner')).toContainText(
        'Could not register Ctrl+Alt+M for toggleMain; another app may be using it (already used by another app)',
      );
      await expect(field).toHaveValue('Ctrl+Alt+M');
      const saved = await host.invoke('get_settings');
      expect((saved.value as { shortcuts: { toggleMain: string } }).shortcuts.toggleMain).toBe('Ctrl+Shift+M');
    });
  });
});
