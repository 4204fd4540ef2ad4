import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from './fixtures';

// The knowledge base is local: no account and no service needed.

test('a note is added and a document imported, both listed until deleted', async ({ host, page }) => {
  const file = join(host.home, 'design-notes.txt');
  writeFileSync(
    file,
    'Payments service design.\n\nThe ledger writes are idempotent: every request carries a key, and retries reuse it.\n',
  );

  await page.goto(host.pageUrl('main'));
  await page.getByRole('button', { name: 'Knowledge Base' }).click();
  await expect(page.getByRole('heading', { name: 'Knowledge Base', level: 1 })).toBeVisible();
  await expect(page.getByText('Nothing added yet.')).toBeVisible();

  await page.getByRole('textbox', { name: 'Note title' }).fill('STAR stories');
  await page.getByRole('textbox', { name: 'Note text' }).fill('Conflict story: at Acme I disagreed with my lead about the rollout plan.');
  await page.getByRole('button', { name: 'Add note' }).click();
  await expect(page.getByRole('textbox', { name: 'Note title' })).toHaveValue('');

  await host.queueDialogs([file]);
  await page.getByRole('button', { name: 'Import document (PDF, DOCX, TXT, MD)' }).click();

  const list = page.getByRole('region', { name: 'Documents and notes' });
  await expect(list.getByRole('heading', { name: 'Documents and notes (2)' })).toBeVisible();
  await expect(list.getByRole('heading', { level: 3 })).toHaveText(['design-notes.txt', 'STAR stories']);
  await expect(list.getByText(/characters · 1 passage · added /).first()).toBeVisible();

  await page.getByRole('button', { name: 'Delete STAR stories' }).click();
  await expect(list.getByRole('heading', { level: 3 })).toHaveText(['design-notes.txt']);
  const stored = (await host.invoke('list_knowledge')).value as { title: string; source: string }[];
  expect(stored.map((e) => [e.title, e.source])).toEqual([['design-notes.txt', 'file']]);
});
