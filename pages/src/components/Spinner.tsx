// The small turning wheel beside a button whose call is in progress; hidden from screen readers,
// which hear the button's own busy text.
export function Spinner({ on = true }: { on?: boolean }) {
  return on ? <span className="spinner" aria-hidden="true" /> : null;
}
