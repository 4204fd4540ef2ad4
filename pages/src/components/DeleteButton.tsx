// The small cross that deletes one row of a list; the label names what goes.
import { CloseIcon } from "./icons";

export function DeleteButton({ label, disabled, onClick }: { label: string; disabled: boolean; onClick: () => void }) {
  return (
    <button type="button" className="icon-button" aria-label={label} disabled={disabled} onClick={onClick}>
      <CloseIcon />
    </button>
  );
}
