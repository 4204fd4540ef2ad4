import { expect, test as base, type BrowserContext, type Page } from '@playwright/test';
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const binDir = resolve(import.meta.dirname, '../../../build/bin');
// Set by scripts/build-windows: the host is the Windows build, run under Wine, and keeps its data in
// the Wine prefix's application data folder (this is its Linux path).
const wineAppData = process.env.ORVANE_WINE_APPDATA;
const windowsBinDir = resolve(import.meta.dirname, '../../../build-windows/bin');

/** A program of ours started for one test, with its ready line parsed. */
async function startProgram(name: string, args: string[], env: NodeJS.ProcessEnv, readyPrefix: string) {
  const underWine = name.endsWith('.exe');
  const [command, commandArgs] = underWine
    ? ['wine', [join(windowsBinDir, name), ...args]]
    : [join(binDir, name), args];
  const child = spawn(command, commandArgs, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const ready = await new Promise<string>((resolveReady, reject) => {
    const timer = setTimeout(() => reject(new Error(`${name} did not start:\n${output}`)), 20_000);
    child.stdout!.on('data', (chunk: Buffer) => {
      output += chunk.toString();
      const line = output.split('\n').find((l) => l.startsWith(readyPrefix));
      if (line) {
        clearTimeout(timer);
        // Trimmed: Wine's console programs end lines with CR LF.
        resolveReady(line.slice(readyPrefix.length).trim());
      }
    });
    child.on('exit', (code) => reject(new Error(`${name} exited with ${code}:\n${output}`)));
  });
  return { child, ready };
}

function stop(child: ChildProcess) {
  if (child.exitCode === null) child.kill('SIGTERM');
  // Wine's launcher doesn't pass the signal on: end every program of the prefix.
  if (wineAppData) spawnSync('wineserver', ['-k']);
}

export type Host = {
  /** http://127.0.0.1:{port} */
  origin: string;
  token: string;
  home: string;
  dataDir: string;
  /** The page address for a window label. */
  pageUrl: (window: 'main' | 'copilot') => string;
  invoke: (cmd: string, args?: Record<string, unknown>) => Promise<{ ok: boolean; value?: unknown; error?: string }>;
  /** Queues answers for the next file dialogs, one per entry, in order; null answers one as cancelled. */
  queueDialogs: (paths: (string | null)[]) => Promise<void>;
  /** The file dialogs the pages asked for so far. */
  askedDialogs: () => Promise<AskedDialog[]>;
};

export type AskedDialog = {
  window: string;
  kind: 'open' | 'save';
  defaultName: string;
  filters: { name: string; extensions: string[] }[];
};

export type Standin = { url: string };

type Options = { hostArgs: string[]; useStandin: boolean; skipSignIn: boolean };

/** Pages of this context open on the shell instead of the welcome screen, as after "Continue without an account". */
export async function withoutSignIn(context: BrowserContext) {
  await context.addInitScript(() => localStorage.setItem('orvane.skipSignIn', '1'));
  return context;
}

export const test = base.extend<Options & { standin: Standin | null; host: Host }>({
  hostArgs: [[], { option: true }],
  useStandin: [false, { option: true }],
  skipSignIn: [true, { option: true }],

  context: async ({ context, skipSignIn }, use) => {
    if (skipSignIn) await withoutSignIn(context);
    await use(context);
  },

  standin: async ({ useStandin }, use) => {
    if (!useStandin) return use(null);
    const { child, ready } = await startProgram('orvane-standin', [], process.env, 'ORVANE_STANDIN_READY ');
    await use({ url: ready });
    stop(child);
  },

  host: async ({ hostArgs, standin }, use) => {
    const home = mkdtempSync(join(tmpdir(), 'orvane-e2e-'));
    const env = {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_STATE_HOME: join(home, 'state'),
    };
    const dataDir = wineAppData
      ? join(wineAppData, 'online.orvanehq.desktop')
      : join(home, 'data', 'online.orvanehq.desktop');
    // The Wine prefix outlives a test; each test starts with no data.
    if (wineAppData) rmSync(dataDir, { recursive: true, force: true });
    if (standin) {
      const { mkdirSync, writeFileSync } = await import('node:fs');
      mkdirSync(dataDir, { recursive: true });
      writeFileSync(join(dataDir, 'settings.json'), JSON.stringify({ apiBaseUrl: standin.url }));
    }
    const program = wineAppData ? 'orvane-browser-host.exe' : 'orvane-browser-host';
    const { child, ready } = await startProgram(program, hostArgs, env, 'ORVANE_BROWSER_HOST_READY ');
    const url = new URL(ready);
    const token = url.searchParams.get('token')!;
    const origin = url.origin;
    await use({
      origin,
      token,
      home,
      dataDir,
      pageUrl: (window) => `${origin}/?token=${token}&window=${window}`,
      invoke: async (cmd, args = {}) => {
        const res = await fetch(`${origin}/ipc/invoke`, {
          method: 'POST',
          headers: { 'X-Orvane-Token': token, 'Content-Type': 'application/json' },
          body: JSON.stringify({ window: 'main', cmd, args }),
        });
        return res.json();
      },
      queueDialogs: async (paths) => {
        const res = await fetch(`${origin}/ipc/dialog?token=${token}`, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify({ paths }),
        });
        if (!res.ok) throw new Error(`queueing dialog answers failed: ${res.status} ${await res.text()}`);
      },
      askedDialogs: async () => {
        const res = await fetch(`${origin}/ipc/dialog?token=${token}`);
        return ((await res.json()) as { asked: AskedDialog[] }).asked;
      },
    });
    stop(child);
    rmSync(home, { recursive: true, force: true });
  },
});

export { expect } from '@playwright/test';

/** Creates an account on the welcome screen, as a user does, and waits for the app's navigation. */
export async function signUpThroughPage(page: Page, email = `ada-${Date.now()}@example.com`) {
  await page.getByRole('textbox', { name: 'Name' }).fill('Ada Lovelace');
  await page.getByRole('textbox', { name: 'Email' }).fill(email);
  await page.getByLabel('Password').fill('analytical1');
  await page.getByRole('checkbox').check();
  await page.getByRole('button', { name: 'Create account', exact: true }).click();
  await expect(page.getByRole('navigation', { name: 'Main navigation' })).toBeVisible();
}

/** Creates an account on the stand-in and signs the app in with it (service calls need the token). */
export async function signUp(host: Host, email = `ada-${Date.now()}@example.com`) {
  const reply = await host.invoke('account_register', {
    name: 'Ada Lovelace',
    email,
    password: 'analytical1',
    acceptTerms: true,
  });
  if (!reply.ok) throw new Error(`signing up failed: ${JSON.stringify(reply)}`);
}
