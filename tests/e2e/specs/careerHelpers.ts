import type { Standin } from './fixtures';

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
