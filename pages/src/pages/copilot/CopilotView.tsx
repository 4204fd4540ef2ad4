import { useEffect } from "react";
import { MonitorIcon } from "../../components/icons";

/** The copilot window: for now the panel frame with its title. */
export default function CopilotView() {
  useEffect(() => {
    // The copilot window is transparent; the panel paints its own background.
    document.documentElement.classList.add("transparent");
    return () => document.documentElement.classList.remove("transparent");
  }, []);

  return (
    <section className="copilot-panel" aria-label="Orvane Copilot">
      <header className="copilot-header">
        <MonitorIcon />
        <span>Orvane Copilot</span>
      </header>
    </section>
  );
}
