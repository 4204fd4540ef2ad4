// Precision, recall and F1 of question detection on the corpus under tests/question-corpus, per
// interview style and overall, then what was missed and what raised a false alarm, by category.
// Run from pages/: npx vite-node ../bench/question-detection/measure.ts [--list]
import {
  heldOut,
  scoreDetection,
  utterances,
  type CorpusUtterance,
  type Score,
} from "../../pages/src/test/questionCorpus";

const list = process.argv.includes("--list");
const fixed = (n: number) => n.toFixed(3);

function row(label: string, s: Score): string {
  const counts = `tp ${s.truePositives}  fp ${s.falsePositives}  fn ${s.falseNegatives}`;
  return `${label.padEnd(15)} ${fixed(s.precision).padStart(9)} ${fixed(s.recall).padStart(7)} ${fixed(s.f1).padStart(6)}   ${counts}`;
}

function byCategory(items: CorpusUtterance[]): string {
  const counts = new Map<string, number>();
  for (const u of items) counts.set(u.category, (counts.get(u.category) ?? 0) + 1);
  return [...counts].sort((a, b) => b[1] - a[1]).map(([c, n]) => `${c} ${n}`).join(", ") || "none";
}

function report(title: string, items: CorpusUtterance[]): void {
  if (items.length === 0) return;
  const scored = scoreDetection(items);
  const questions = items.filter((u) => u.question).length;
  console.log(`\n${title}: ${items.length} utterances, ${questions} questions`);
  console.log(`${"style".padEnd(15)} precision  recall     f1`);
  for (const [style, s] of scored.byStyle) console.log(row(style, s));
  console.log(row("overall", scored.overall));
  console.log(`missed: ${byCategory(scored.misses)}`);
  console.log(`false alarms: ${byCategory(scored.falseAlarms)}`);
  if (list) {
    for (const u of scored.misses) console.log(`  missed [${u.category}] ${u.text}`);
    for (const u of scored.falseAlarms) console.log(`  false alarm [${u.category}] ${u.text}`);
  }
}

report("Corpus", utterances);
report("Held-out", heldOut);
