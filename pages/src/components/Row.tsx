import type { ReactNode } from "react";

interface RowProps {
  /** id of the control the label names; a row of fixed text has none. */
  id?: string;
  label: string;
  hint?: ReactNode;
  children: ReactNode;
}

/** One settings row: label and hint on the left, the control on the right. */
export function Row({ id, label, hint, children }: RowProps) {
  return (
    <div className="row">
      <div className="row-text">
        {id ? (
          <label htmlFor={id} className="row-label">
            {label}
          </label>
        ) : (
          <span className="row-label">{label}</span>
        )}
        {hint ? <p className="hint">{hint}</p> : null}
      </div>
      <div className="row-control">{children}</div>
    </div>
  );
}

interface CheckRowProps {
  id: string;
  label: string;
  hint: string;
  checked: boolean;
  onChange(checked: boolean): void;
}

export function CheckRow({ id, label, hint, checked, onChange }: CheckRowProps) {
  return (
    <Row id={id} label={label} hint={hint}>
      <input id={id} type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
    </Row>
  );
}
