// The head of a main-window page: its title, one line on what it is for, and any page-wide buttons.
import type { ReactNode } from "react";

export function PageHeader({ title, line, children }: { title: string; line: ReactNode; children?: ReactNode }) {
  return (
    <header className="page-header">
      <div>
        <h1>{title}</h1>
        <p className="page-line">{line}</p>
      </div>
      {children}
    </header>
  );
}
