/** A page's failure sentence, announced to screen readers; nothing when there is none. */
export function ErrorLine({ message }: { message: string | null | undefined }) {
  return message ? (
    <p className="error-text" role="alert">
      {message}
    </p>
  ) : null;
}
