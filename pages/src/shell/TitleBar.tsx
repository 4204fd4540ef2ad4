import { useEffect, useState } from "react";
import { windowsApi } from "../bridge";
import { CloseIcon, MaximizeIcon, MinimizeIcon, RestoreIcon, ShieldIcon } from "../components/icons";
import { useAppStoreApi } from "../stores/appStore";

export function TitleBar() {
  const store = useAppStoreApi();
  const [shield, setShield] = useState(false);
  const [maximized, setMaximized] = useState(false);
  const showError = (error: unknown) => store.setState({ error: (error as Error).message });

  useEffect(() => {
    let live = true;
    windowsApi.getScreenShield().then((on) => live && setShield(on), () => {});
    windowsApi.isMainMaximized().then((on) => live && setMaximized(on), () => {});
    return () => {
      live = false;
    };
  }, []);

  const toggleShield = () => windowsApi.toggleScreenShield().then(setShield, showError);
  // The pages have no window operations of their own besides the host's commands, so a failure
  // is reported rather than worked around.
  const minimize = () => windowsApi.minimizeMain().catch(showError);
  const toggleMaximize = () => windowsApi.toggleMaximizeMain().then(setMaximized, showError);
  const close = () =>
    windowsApi.closeMain().catch(() => {
      window.close();
    });

  return (
    <header className="title-bar">
      <button
        type="button"
        className={shield ? "shield-button on" : "shield-button"}
        title={
          shield
            ? "Screen Shield ON (Protected from screen capture)"
            : "Screen Shield OFF (Visible in screen share)"
        }
        onClick={toggleShield}
      >
        <ShieldIcon />
        <span>{shield ? "Screen Shield ON" : "Screen Shield OFF"}</span>
      </button>
      <button type="button" className="window-button" aria-label="Minimize window" title="Minimize" onClick={minimize}>
        <MinimizeIcon />
      </button>
      <button
        type="button"
        className="window-button"
        aria-label={maximized ? "Restore window" : "Maximize window"}
        title={maximized ? "Restore" : "Maximize"}
        onClick={toggleMaximize}
      >
        {maximized ? <RestoreIcon /> : <MaximizeIcon />}
      </button>
      <button
        type="button"
        className="window-button close"
        aria-label="Close application"
        title="Close Orvane"
        onClick={close}
      >
        <CloseIcon />
      </button>
    </header>
  );
}
