import { useEffect, useId, useState } from "react";
import { windowsApi, type ScreenShieldStatus } from "../bridge";
import { CloseIcon, MaximizeIcon, MinimizeIcon, RestoreIcon, ShieldIcon } from "../components/icons";
import { useAppStoreApi } from "../stores/appStore";
import { shieldButtonView } from "./shieldButton";

// The recorded outcome, or null when there is none or it can't be read (shown as unconfirmed).
const readShieldStatus = () => windowsApi.getScreenShieldStatus().catch((): ScreenShieldStatus | null => null);

export function TitleBar() {
  const store = useAppStoreApi();
  const [shield, setShield] = useState(false);
  const [shieldStatus, setShieldStatus] = useState<ScreenShieldStatus | null>(null);
  const shieldDetailId = useId();
  const [maximized, setMaximized] = useState(false);
  const showError = (error: unknown) => store.setState({ error: (error as Error).message });

  useEffect(() => {
    let live = true;
    windowsApi.getScreenShield().then((on) => live && setShield(on), () => {});
    readShieldStatus().then((status) => live && setShieldStatus(status));
    windowsApi.isMainMaximized().then((on) => live && setMaximized(on), () => {});
    return () => {
      live = false;
    };
  }, []);

  // The switch and the outcome it produced are shown together, never a new switch with an old outcome.
  const toggleShield = () =>
    windowsApi.toggleScreenShield().then(async (on) => {
      const status = await readShieldStatus();
      setShield(on);
      setShieldStatus(status);
    }, showError);
  const shieldView = shieldButtonView(shield, shieldStatus);
  // When a window command fails, the window shell's own operation does the job instead; only if
  // that fails too is the failure shown.
  const minimize = () =>
    windowsApi.minimizeMain().catch(() => windowsApi.windowShell.minimize().catch(showError));
  const toggleMaximize = () =>
    windowsApi.toggleMaximizeMain().then(setMaximized, () =>
      windowsApi.windowShell.toggleMaximize().then(() => setMaximized((shown) => !shown), showError),
    );
  const close = () =>
    windowsApi.closeMain().catch(() =>
      windowsApi.windowShell.close().catch(() => {
        window.close();
      }),
    );

  return (
    <header className="title-bar">
      <button
        type="button"
        className={`shield-button ${shieldView.tone}`}
        title={shieldView.detail}
        aria-describedby={shieldDetailId}
        onClick={toggleShield}
      >
        <ShieldIcon />
        <span>{shieldView.label}</span>
        <span id={shieldDetailId} hidden>
          {shieldView.detail}
        </span>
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
