import { updateApi } from "../bridge";
import { CloseIcon, InfoIcon } from "../components/icons";
import { useUpdateCheck } from "./updateCheck";

export function UpdateBanner() {
  const { update, dismiss } = useUpdateCheck();
  if (!update) return null;
  return (
    <div className="update-banner" role="region" aria-label="Update available">
      <InfoIcon />
      <span className="update-banner-text">
        <strong>Orvane {update.latestVersion} is available.</strong> You have {update.currentVersion}.
      </span>
      <button type="button" className="primary small" onClick={() => updateApi.openDownloadPage().catch(() => {})}>
        Download update
      </button>
      <button type="button" className="icon-button" aria-label="Dismiss update notice" onClick={dismiss}>
        <CloseIcon />
      </button>
    </div>
  );
}
