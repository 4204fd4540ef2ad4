import { CloseIcon, AlertIcon } from "../components/icons";
import { useAppStore } from "../stores/appStore";

export function ErrorBanner() {
  const error = useAppStore((s) => s.error);
  const clearError = useAppStore((s) => s.clearError);
  if (!error) return null;
  return (
    <div className="error-banner" role="alert">
      <AlertIcon />
      <span className="error-banner-text">{error}</span>
      <button type="button" className="icon-button" aria-label="Dismiss error" onClick={clearError}>
        <CloseIcon />
      </button>
    </div>
  );
}
