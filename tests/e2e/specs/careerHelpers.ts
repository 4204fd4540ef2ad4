import { expect, type Page } from '@playwright/test';
import type { Standin } from './fixtures';

/** Creates an account on the stand-in from the welcome screen; career pages need a signed-in app. */
export async function signUp(page: Page, email = 'grace@example.com') {
  await page.getByRole('textbox', { name: 'Name' }).fill('Grace Hopper');
  await page.getByRole('textbox', { name: 'Email' }).fill(email);
  await page.getByLabel('Password').fill('compiler1');
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Create account', exact: true }).click();
  await expect(page.getByRole('navigation', { name: 'Main navigation' })).toBeVisible();
}

export type StandinRequest = { method: string; path: string; query: string; body: unknown };

/** Every request the stand-in received since its start, bodies parsed when they are JSON. */
export async function standinRequests(standin: Standin): Promise<StandinRequest[]> {
  const reply = await (await fetch(`${standin.url}/dev/requests`)).json();
  const list: Record<string, unknown>[] = Array.isArray(reply) ? reply : (reply.requests ?? []);
  return list.map((r) => {
    let body = r.body;
    if (typeof body === 'string' && body !== '') {
      try {
        body = JSON.parse(body);
      } catch {
        // Not JSON; keep the text.
      }
    }
    return { method: String(r.method), path: String(r.path), query: String(r.query ?? ''), body };
  });
}

/** Makes the next matching stand-in requests fail with `status`. */
export async function failNext(standin: Standin, method: string, path: string, status: number) {
  await fetch(`${standin.url}/dev/faults`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ method, path, status, body: { error: 'Stand-in fault' } }),
  });
}

/** Queues the paths the next native open dialogs answer with. */
export async function queueDialog(origin: string, token: string, paths: string[]) {
  const reply = await fetch(`${origin}/ipc/dialog?token=${token}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ paths }),
  });
  expect(reply.ok).toBe(true);
}
