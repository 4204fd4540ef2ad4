// A select over a fixed list of choices: plain values show as themselves, {value, label} pairs show
// their label. The chosen value comes back with its own type (a number stays a number).
export interface Choice<T> {
  value: T;
  label: string;
}

interface Props<T extends string | number> {
  value: T;
  choices: readonly (T | Choice<T>)[];
  onChange: (value: T) => void;
  id?: string;
  "aria-label"?: string;
  disabled?: boolean;
}

const asChoice = <T extends string | number>(c: T | Choice<T>): Choice<T> =>
  typeof c === "object" ? c : { value: c, label: String(c) };

export function ChoiceSelect<T extends string | number>({ value, choices, onChange, ...attributes }: Props<T>) {
  const list = choices.map(asChoice);
  return (
    <select
      {...attributes}
      value={value}
      onChange={(e) => {
        const chosen = list.find((c) => String(c.value) === e.target.value);
        if (chosen) onChange(chosen.value);
      }}
    >
      {list.map((c) => (
        <option key={String(c.value)} value={c.value}>
          {c.label}
        </option>
      ))}
    </select>
  );
}
