// A row of tabs: the current one is marked, choosing another calls `onChoose` with its id.
export interface TabChoice<T extends string> {
  id: T;
  label: string;
}

interface Props<T extends string> {
  tabs: readonly TabChoice<T>[];
  current: T;
  onChoose: (id: T) => void;
}

export function Tabs<T extends string>({ tabs, current, onChoose }: Props<T>) {
  return (
    <div className="tabs" role="tablist">
      {tabs.map((t) => (
        <button
          key={t.id}
          type="button"
          role="tab"
          aria-selected={current === t.id}
          className={current === t.id ? "tab current" : "tab"}
          onClick={() => onChoose(t.id)}
        >
          {t.label}
        </button>
      ))}
    </div>
  );
}
