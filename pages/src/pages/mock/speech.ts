// The web view's speech facilities: reading the interviewer aloud and dictating answers.

/** Reads `text` aloud, cutting off anything still being read. Failures are ignored. */
export function speak(text: string): void {
  try {
    const synth = window.speechSynthesis;
    if (!synth || typeof SpeechSynthesisUtterance === "undefined") return;
    synth.cancel();
    const utterance = new SpeechSynthesisUtterance(text);
    utterance.rate = 1.02;
    synth.speak(utterance);
  } catch {
    // A silent interviewer is better than a broken page.
  }
}

export function stopSpeaking(): void {
  try {
    window.speechSynthesis?.cancel();
  } catch {
    // Nothing to stop.
  }
}

interface RecognitionResult {
  isFinal: boolean;
  0: { transcript: string };
}

interface RecognitionEvent {
  resultIndex: number;
  results: ArrayLike<RecognitionResult>;
}

interface Recognition {
  continuous: boolean;
  interimResults: boolean;
  lang: string;
  onresult: ((event: RecognitionEvent) => void) | null;
  onend: (() => void) | null;
  start(): void;
  stop(): void;
}

type RecognitionConstructor = new () => Recognition;

function recognitionClass(): RecognitionConstructor | null {
  const w = window as unknown as { SpeechRecognition?: RecognitionConstructor; webkitSpeechRecognition?: RecognitionConstructor };
  return w.SpeechRecognition ?? w.webkitSpeechRecognition ?? null;
}

/**
 * Starts continuous English dictation; each final phrase goes to `onPhrase` trimmed, interim ones
 * to `onHeard`. Returns the stop function, or null when the web view has no speech recognition.
 */
export function startDictation(
  onPhrase: (phrase: string) => void,
  onHeard: () => void,
  onEnd: () => void,
): (() => void) | null {
  const Klass = recognitionClass();
  if (!Klass) return null;
  const recognition = new Klass();
  recognition.continuous = true;
  recognition.interimResults = true;
  recognition.lang = "en-US";
  recognition.onresult = (event) => {
    onHeard();
    for (let i = event.resultIndex; i < event.results.length; i++) {
      const result = event.results[i];
      const phrase = result[0].transcript.trim();
      if (result.isFinal && phrase !== "") onPhrase(phrase);
    }
  };
  recognition.onend = onEnd;
  try {
    recognition.start();
  } catch {
    return null;
  }
  return () => {
    recognition.onresult = null;
    recognition.onend = null;
    recognition.stop();
  };
}
