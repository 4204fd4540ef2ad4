import { windowsApi } from "../bridge";
import { LogoMark } from "../components/icons";
import { SessionTimer } from "../components/SessionTimer";
import { useAppStore, useAppStoreApi } from "../stores/appStore";
import { NAVIGATION } from "./navigation";

export function Sidebar() {
  const store = useAppStoreApi();
  const page = useAppStore((s) => s.page);
  const setPage = useAppStore((s) => s.setPage);
  const status = useAppStore((s) => s.session?.status);
  const sessionOpen = status === "active" || status === "paused";

  const hideWindow = async () => {
    try {
      // Keep a running session reachable once the main window is gone.
      if (sessionOpen) await windowsApi.showCopilot();
      await windowsApi.hideMain();
    } catch (error) {
      store.setState({ error: (error as Error).message });
    }
  };

  return (
    <nav className="sidebar" aria-label="Main navigation">
      <div className="brand">
        <LogoMark />
        <div>
          <div className="brand-name">Orvane</div>
          <div className="brand-line">Your AI Career Companion</div>
        </div>
      </div>
      <div className="nav-groups">
        {NAVIGATION.map((group) => (
          <div className="nav-group" key={group.heading}>
            <div className="nav-heading">{group.heading}</div>
            {group.entries.map((entry) => (
              <button
                type="button"
                key={entry.id}
                className={entry.id === page ? "nav-item current" : "nav-item"}
                aria-current={entry.id === page ? "page" : undefined}
                onClick={() => setPage(entry.id)}
              >
                <span>{entry.label}</span>
                {entry.id === "live" && sessionOpen ? <span className="live-dot" aria-hidden="true" /> : null}
              </button>
            ))}
          </div>
        ))}
      </div>
      <div className="sidebar-bottom">
        {sessionOpen ? (
          <button type="button" className="session-button" onClick={() => setPage("live")}>
            <span>{status === "active" ? "Session live" : "Session paused"}</span>
            <SessionTimer />
          </button>
        ) : null}
        <button
          type="button"
          className="hide-button"
          title="Hide this main window (press Ctrl+Shift+M to show again)"
          onClick={hideWindow}
        >
          Hide Orvane Window
        </button>
      </div>
    </nav>
  );
}
