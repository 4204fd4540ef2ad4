import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

/**
 * Speaks a sentence into the test desktop's PulseAudio: into the virtual speaker ("virt_spk"), which
 * system-audio capture hears, or into the virtual microphone's feed ("virt_mic_sink").
 */
export async function speak(sentence: string, device: 'virt_spk' | 'virt_mic_sink' = 'virt_spk') {
  const dir = mkdtempSync(join(tmpdir(), 'orvane-speech-'));
  try {
    const wav = join(dir, 'speech.wav');
    await run('espeak-ng', ['-w', wav, sentence]);
    await run('paplay', [`--device=${device}`, wav]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
