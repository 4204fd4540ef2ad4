import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { Page } from '@playwright/test';
import { expect, signUp, test, type Host } from '../../tests/e2e/specs/fixtures';

// End of a spoken question → its answer card painted, and where the time goes. Every clock here is
// the machine's wall clock in milliseconds: the script's Date.now(), the stand-in's request log
// ("atMs") and the page's performance.timeOrigin + performance.now().
//
//   A  last voiced sample of the question leaves the virtual speaker (paplay's exit, less the
//      silence after the last voiced sample in the file)
//   B  the transcription request reaches the stand-in
//   C  the heard text is in the page's transcript
//   E  the answer request reaches the stand-in (auto-answer on: no approval in between)
//   F  the answered card is in the page; P: the frame after it has been rendered

test.use({ useStandin: true });

const run = promisify(execFile);
const HANGOVER_MS = 650; // the segmenter's silence before it ends a segment (for the printout)
const QUIET_WAIT_MS = 900; // the question watcher's wait for the interviewer to go on

const QUESTIONS = [
  'Tell me about a time you disagreed with your manager.',
  'How would you design a cache for a busy web service?',
  'Why do you want to work for our company?',
  'Describe a project you are proud of and your part in it.',
  'What would you do in your first month in this role?',
  'How do you decide what to test first in a new feature?',
  'Walk me through how you handle a production outage.',
  'What is the hardest bug you have fixed recently?',
  'How do you give feedback to a colleague who is struggling?',
  'Where do you see yourself in three years?',
];

type Marks = { transcript?: number; answered?: number; painted?: number };

/** Watches the copilot page for the question's text in the transcript and card Q{n}'s states. */
async function installMarks(page: Page) {
  await page.addInitScript(() => {
    type Watch = { n: number; question: string; marks: Record<string, number> };
    const w = window as unknown as { __watch?: Watch; __watchFor: (n: number, question: string) => void };
    const now = () => performance.timeOrigin + performance.now();
    const check = () => {
      const watch = w.__watch;
      if (!watch) return;
      const { marks } = watch;
      const transcript = document.querySelector('.transcript-scroll')?.textContent ?? '';
      if (marks.transcript === undefined && transcript.includes(watch.question)) marks.transcript = now();
      const card = document.querySelector(`article[aria-label="Q${watch.n}"]`)?.textContent ?? '';
      if (marks.answered === undefined && card.includes('Answer ready')) {
        marks.answered = now();
        // The frame that shows the card: its animation-frame callback runs before it is drawn, and a
        // message posted from there is delivered once the frame is done.
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => (marks.painted = now());
          channel.port2.postMessage(null);
        });
      }
    };
    w.__watchFor = (n, question) => {
      w.__watch = { n, question, marks: {} };
      check();
    };
    new MutationObserver(check).observe(document, { subtree: true, childList: true, characterData: true });
  });
}

async function readMarks(page: Page): Promise<Marks> {
  return page.evaluate(() => (window as unknown as { __watch?: { marks: Marks } }).__watch?.marks ?? {});
}

/** Milliseconds of silence after the last voiced sample of a 16-bit mono WAV, and its length. */
function trailingSilenceMs(wavPath: string) {
  const wav = readFileSync(wavPath);
  const rate = wav.readUInt32LE(24);
  let offset = 12;
  while (wav.toString('ascii', offset, offset + 4) !== 'data') offset += 8 + wav.readUInt32LE(offset + 4);
  const start = offset + 8;
  const samples = Math.floor(Math.min(wav.readUInt32LE(offset + 4), wav.length - start) / 2);
  let last = 0;
  for (let i = 0; i < samples; i++) if (Math.abs(wav.readInt16LE(start + 2 * i)) > 0.02 * 32768) last = i;
  return { silenceMs: ((samples - 1 - last) * 1000) / rate, lengthMs: (samples * 1000) / rate };
}

/** Plays the question into the virtual speaker; returns A, the time its voice ended. */
async function speak(dir: string, sentence: string) {
  const wav = join(dir, 'question.wav');
  await run('espeak-ng', ['-w', wav, sentence]);
  const { silenceMs } = trailingSilenceMs(wav);
  await run('paplay', ['--device=virt_spk', wav]);
  return Date.now() - silenceMs;
}

async function standinRequests(url: string) {
  const res = await fetch(`${url}/dev/requests`);
  return (await res.json()) as { atMs: number; method: string; path: string }[];
}

async function post(url: string, body: unknown) {
  const res = await fetch(url, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  expect(res.ok, `${url}: ${res.status}`).toBe(true);
}

async function signUpWithAutoAnswer(host: Host) {
  await signUp(host);
  const current = (await host.invoke('get_settings')).value as { copilot: Record<string, unknown> };
  await host.invoke('update_settings', { settings: { ...current, copilot: { ...current.copilot, autoAnswerEnabled: true } } });
}

// A used profile, so the answer request searches real context: 300 facts and 60 knowledge notes of
// about 10 chunks each, in interview words (a fixed seed keeps runs comparable).
const WORDS = (
  'team project manager customer service cache design test release outage feedback deadline data ' +
  'system latency scale design review lead mentor budget risk priority stakeholder product api ' +
  'database query index migration incident growth goal conflict decision trade off metric users ' +
  'the a of to and in for with on at by we I my our it was that this from as'
).split(' ');

function sentenceMaker(seed: number) {
  let state = seed;
  const next = () => ((state = (state * 1103515245 + 12345) % 2 ** 31), state / 2 ** 31);
  return (words: number) => {
    const picked = Array.from({ length: words }, () => WORDS[Math.floor(next() * next() * WORDS.length)]);
    return `${picked.join(' ')}.`;
  };
}

async function fillProfile(host: Host) {
  const sentence = sentenceMaker(7);
  const kinds = ['experience', 'project', 'skill', 'education', 'other'];
  for (let i = 0; i < 300; i++) {
    const reply = await host.invoke('save_fact', { kind: kinds[i % kinds.length], text: sentence(18) });
    expect(reply.ok, reply.error).toBe(true);
  }
  for (let i = 0; i < 60; i++) {
    const text = Array.from({ length: 70 }, () => sentence(14)).join(' ');
    const reply = await host.invoke('add_knowledge_note', { title: `Notes ${i + 1}`, text });
    expect(reply.ok, reply.error).toBe(true);
  }
}

type Row = Record<string, number>;

function median(values: number[]) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function printTable(rows: Row[]) {
  const columns = Object.keys(rows[0]);
  const line = (cells: string[]) => cells.map((c, i) => c.padStart(i === 0 ? 8 : Math.max(columns[i].length, 6))).join('  ');
  const out = [line(columns)];
  for (const row of rows) out.push(line(columns.map((c) => (c === 'question' ? String(row[c]) : row[c].toFixed(1)))));
  const measured = rows.slice(1);
  if (measured.length > 0) {
    out.push(line(columns.map((c) => (c === 'question' ? 'median' : median(measured.map((r) => r[c])).toFixed(1)))));
  }
  console.log(`\n${out.join('\n')}\n`);
}

test('a spoken question is answered on the overlay', async ({ host, standin, page }) => {
  const count = Math.min(Number(process.env.ORVANE_LATENCY_QUESTIONS ?? 6), QUESTIONS.length);
  const standinUrl = standin!.url;
  await signUpWithAutoAnswer(host);
  await fillProfile(host);
  await installMarks(page);
  await host.invoke('show_copilot');
  await page.goto(host.pageUrl('copilot'));
  await expect(page.getByRole('switch', { name: 'Auto-answer' })).toHaveText('Auto-answer On');
  await page.getByRole('button', { name: 'Start listening' }).click();
  await expect(page.getByText(/^Live · \d\d:\d\d$/)).toBeVisible();

  const dir = mkdtempSync(join(tmpdir(), 'orvane-latency-'));
  const rows: Row[] = [];
  try {
    for (let n = 1; n <= count; n++) {
      const question = QUESTIONS[n - 1];
      await post(`${standinUrl}/dev/transcripts`, { texts: [question] });
      await page.evaluate(([n, q]) => (window as unknown as { __watchFor: (n: number, q: string) => void }).__watchFor(n, q), [n, question] as const);
      const before = Date.now();
      const voiceEnd = await speak(dir, question);

      await expect(page.getByRole('article', { name: `Q${n}` })).toContainText('Answer ready', { timeout: 30_000 });
      await expect.poll(async () => (await readMarks(page)).painted).toBeDefined();
      const marks = await readMarks(page);
      const requests = (await standinRequests(standinUrl)).filter((r) => r.method === 'POST' && r.atMs >= before);
      const transcribed = requests.find((r) => r.path === '/api/live/transcribe');
      const asked = requests.find((r) => r.path === '/api/live/answer');
      expect(transcribed && asked, 'the stand-in saw both requests').toBeTruthy();

      const A = voiceEnd;
      const B = transcribed!.atMs;
      const E = asked!.atMs;
      rows.push({
        question: n,
        'A→B segment sent': B - A,
        'B→C heard on page': marks.transcript! - B,
        'C→E question asked': E - marks.transcript!,
        'E→F answer on page': marks.answered! - E,
        'F→P painted': marks.painted! - marks.answered!,
        'A→P total': marks.painted! - A,
        'B→P less quiet wait': marks.painted! - B - QUIET_WAIT_MS,
      });
      // A pause, so the next question is a segment of its own.
      await page.waitForTimeout(1500);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
    await host.invoke('end_session');
    await host.invoke('account_sign_out');
  }
  console.log(
    `Question 1 warms up connections and is left out of the medians. A→B holds the segmenter's ` +
      `${HANGOVER_MS} ms hangover (its voice detector may end speech a frame or more before the last audible ` +
      `sample, so it can be shorter); C→E holds the question watcher's ${QUIET_WAIT_MS} ms quiet wait. The ` +
      `stand-in answers both requests at once, so "B→P less quiet wait" is this app's own time after the ` +
      `segmenter, from the transcriber request to the painted answer.`,
  );
  printTable(rows);
});
