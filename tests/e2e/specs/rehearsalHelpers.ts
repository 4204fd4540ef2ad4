import type { Standin } from './fixtures';

/** Bodies of the JSON requests the stand-in received on `path`, in order. */
export async function bodiesSent(standin: Standin, path: string): Promise<Record<string, unknown>[]> {
  const reply = await (await fetch(`${standin.url}/dev/requests`)).json();
  const list: { path: string; body?: unknown }[] = Array.isArray(reply) ? reply : (reply.requests ?? []);
  return list
    .filter((r) => r.path === path)
    .map((r) => (typeof r.body === 'string' && r.body !== '' ? JSON.parse(r.body) : r.body) as Record<string, unknown>);
}
